/*
 * Derives format lookup, sample layout and caps from one constant table. A row added there is both
 * found by FindFormat and offered by SupportedCaps. Pointers into the table stay valid for the
 * whole run, so callers never free them.
 */
#include "video_formats.h"

#include <iterator>

namespace morvinta::gst {
namespace {

// P010_10LE holds its 10 bits at the top of a 16-bit word, hence shift 6; P016_LE fills the word
// and needs none. I420 and YV12 have equal traits because they differ only in the order of their
// chroma planes.
constexpr FormatTraits kFormats[] = {
    {GST_VIDEO_FORMAT_GRAY8, "GRAY8", 8, 0, true, false, 0, 0},
    {GST_VIDEO_FORMAT_GRAY16_LE, "GRAY16_LE", 16, 0, true, false, 0, 0},
    {GST_VIDEO_FORMAT_I420, "I420", 8, 0, false, false, 1, 1},
    {GST_VIDEO_FORMAT_YV12, "YV12", 8, 0, false, false, 1, 1},
    {GST_VIDEO_FORMAT_Y42B, "Y42B", 8, 0, false, false, 1, 0},
    {GST_VIDEO_FORMAT_Y444, "Y444", 8, 0, false, false, 0, 0},
    {GST_VIDEO_FORMAT_I420_10LE, "I420_10LE", 10, 0, false, false, 1, 1},
    {GST_VIDEO_FORMAT_I420_12LE, "I420_12LE", 12, 0, false, false, 1, 1},
    {GST_VIDEO_FORMAT_I422_10LE, "I422_10LE", 10, 0, false, false, 1, 0},
    {GST_VIDEO_FORMAT_I422_12LE, "I422_12LE", 12, 0, false, false, 1, 0},
    {GST_VIDEO_FORMAT_Y444_10LE, "Y444_10LE", 10, 0, false, false, 0, 0},
    {GST_VIDEO_FORMAT_Y444_12LE, "Y444_12LE", 12, 0, false, false, 0, 0},
    {GST_VIDEO_FORMAT_Y444_16LE, "Y444_16LE", 16, 0, false, false, 0, 0},
    {GST_VIDEO_FORMAT_NV12, "NV12", 8, 0, false, true, 1, 1},
    {GST_VIDEO_FORMAT_P010_10LE, "P010_10LE", 10, 6, false, true, 1, 1},
    {GST_VIDEO_FORMAT_P016_LE, "P016_LE", 16, 0, false, true, 1, 1},
};

}  // namespace

const FormatTraits* SupportedFormats(int32_t& count) {
    count = static_cast<int32_t>(std::size(kFormats));
    return kFormats;
}

const FormatTraits* FindFormat(GstVideoFormat format) {
    for (const FormatTraits& traits : kFormats) {
        if (traits.format == format) return &traits;
    }
    return nullptr;
}

int32_t SampleBytes(const FormatTraits& traits) { return traits.bitDepth > 8 ? 2 : 1; }

int32_t ComponentOffset(const FormatTraits& traits, int32_t component) {
    // Planar formats keep Cr in its own plane, so its offset is 0; in P010_10LE it follows Cb by
    // one 2-byte sample, in NV12 by 1 byte.
    return traits.semiPlanar && component == 2 ? SampleBytes(traits) : 0;
}

GstCaps* SupportedCaps() {
    GValue formats = G_VALUE_INIT;
    g_value_init(&formats, GST_TYPE_LIST);
    for (const FormatTraits& traits : kFormats) {
        GValue name = G_VALUE_INIT;
        g_value_init(&name, G_TYPE_STRING);
        g_value_set_static_string(&name, traits.name);
        // The list takes over the string value, so `name` needs no unset.
        gst_value_list_append_and_take_value(&formats, &name);
    }
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "width", GST_TYPE_INT_RANGE, 1, G_MAXINT, "height",
                                        GST_TYPE_INT_RANGE, 1, G_MAXINT, "framerate", GST_TYPE_FRACTION_RANGE, 0,
                                        1, G_MAXINT, 1, nullptr);
    // Copies the list, so `formats` must still be unset here; the caller owns the returned caps.
    gst_caps_set_value(caps, "format", &formats);
    g_value_unset(&formats);
    return caps;
}

}  // namespace morvinta::gst
