/*
 * Judges a buffer from its size and video meta alone, without mapping it, and puts the first
 * mismatch into words. Without a meta the caps' default layout applies and the total size settles
 * it. With one, format and size must equal the caps before PlanesFit works out where each
 * component's last row ends.
 */
#include "frame_checks.h"

#include <cstdint>

namespace morvinta::gst {
namespace {

std::string Size(int64_t width, int64_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// With a meta, every component's rows must lie inside the buffer at the meta's
// offsets and strides, and a row must not reach into the next one.
bool PlanesFit(const GstVideoMeta& meta, const GstVideoInfo& info, const FormatTraits& traits, gsize bufferSize,
               std::string& problem) {
    for (guint c = 0; c < GST_VIDEO_INFO_N_COMPONENTS(&info); ++c) {
        // Components can share a plane, as Cb and Cr do in NV12; that plane is then checked once
        // for each.
        const guint plane = static_cast<guint>(GST_VIDEO_INFO_COMP_PLANE(&info, c));
        if (plane >= meta.n_planes) {
            problem = "the frame has " + std::to_string(meta.n_planes) + " planes where its format has more";
            return false;
        }
        const int64_t width = GST_VIDEO_INFO_COMP_WIDTH(&info, c);
        const int64_t height = GST_VIDEO_INFO_COMP_HEIGHT(&info, c);
        const int64_t pixelStride = GST_VIDEO_INFO_COMP_PSTRIDE(&info, c);
        // Bytes from the start of a row to just past the component's last sample. Eight one-byte
        // samples, two bytes apart from offset 1, give 1 + 7 * 2 + 1 = 16.
        const int64_t rowEnd =
            ComponentOffset(traits, static_cast<int32_t>(c)) + (width - 1) * pixelStride + SampleBytes(traits);
        const int64_t stride = meta.stride[plane];
        // Since rowEnd is positive, this turns away zero and negative strides too.
        if (stride < rowEnd) {
            problem = "plane " + std::to_string(plane) + " has a stride of " + std::to_string(stride) +
                      " bytes, shorter than its rows";
            return false;
        }
        // The last row counts only up to its samples, so padding after it may be missing.
        const int64_t end = static_cast<int64_t>(meta.offset[plane]) + (height - 1) * stride + rowEnd;
        if (end > static_cast<int64_t>(bufferSize)) {
            problem = "plane " + std::to_string(plane) + " ends at byte " + std::to_string(end) +
                      " of a buffer of " + std::to_string(bufferSize) + " bytes";
            return false;
        }
    }
    return true;
}

}  // namespace

bool BufferHoldsFrame(GstBuffer* buffer, const GstVideoInfo& info, const FormatTraits& traits, std::string& problem) {
    const gsize size = gst_buffer_get_size(buffer);
    const GstVideoMeta* meta = gst_buffer_get_video_meta(buffer);
    if (meta == nullptr) {
        // A larger buffer passes; the surplus is ignored.
        if (size < GST_VIDEO_INFO_SIZE(&info)) {
            problem = "a buffer of " + std::to_string(size) + " bytes, where a " +
                      Size(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info)) + " " +
                      GST_VIDEO_INFO_NAME(&info) + " frame takes " + std::to_string(GST_VIDEO_INFO_SIZE(&info));
            return false;
        }
        return true;
    }
    // PlanesFit reads the component layout from `info` but offsets from the meta, so both must
    // describe one format.
    if (meta->format != GST_VIDEO_INFO_FORMAT(&info)) {
        problem = std::string("a frame in ") + gst_video_format_to_string(meta->format) + " where the caps say " +
                  GST_VIDEO_INFO_NAME(&info);
        return false;
    }
    if (meta->width != static_cast<guint>(GST_VIDEO_INFO_WIDTH(&info)) ||
        meta->height != static_cast<guint>(GST_VIDEO_INFO_HEIGHT(&info))) {
        problem = "a frame of " + Size(meta->width, meta->height) + " where the caps say " +
                  Size(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
        return false;
    }
    return PlanesFit(*meta, info, traits, size, problem);
}

}  // namespace morvinta::gst
