/*
 * Builds synthetic frames, pushes them through a `morvinta` element and reports the first buffer
 * rule it breaks. StreamCaps is the root of the layouts: CapsInfo parses its caps back, PaddedInfo
 * widens that result, and PushFrames fills and checks its input buffers by the padded one. A
 * harness from NewHarness has its bus and caps before the first push, and FirstError reads that
 * bus when a push fails. EndHarness has to come last, since the other calls need the live element.
 */
#include "harness_frames.h"

#include <algorithm>
#include <cstring>

#include "y4m_frames.h"

namespace morvinta::gst::test {
namespace {

// Parsing the caps, rather than filling the info directly, gives the defaults GStreamer itself
// picks for a field the caps lack, such as a removed colorimetry. The caps belong to this function
// and are released once read.
GstVideoInfo CapsInfo(const StreamShape& shape) {
    GstVideoInfo info;
    GstCaps* caps = StreamCaps(shape);
    gst_video_info_from_caps(&info, caps);
    gst_caps_unref(caps);
    return info;
}

// The layout of the pushed buffers: the caps' one with the shape's padding.
GstVideoInfo PaddedInfo(const StreamShape& shape) {
    GstVideoInfo info = CapsInfo(shape);
    if (shape.paddingPixels > 0) {
        GstVideoAlignment align;
        // Zeroes all the paddings and stride masks, so that just the right and bottom edges set
        // below grow.
        gst_video_alignment_reset(&align);
        align.padding_right = static_cast<guint>(shape.paddingPixels);
        align.padding_bottom = static_cast<guint>(shape.paddingPixels);
        // Recomputes strides, plane offsets and total size for the padding; the visible width and
        // height stay the same, so padded.size is what a buffer must hold.
        gst_video_info_align(&info, &align);
    }
    return info;
}

// Which bytes of a buffer laid out as `info` hold the frame's samples.
std::vector<bool> SampleMask(const GstVideoInfo& info, const FormatTraits& traits, size_t size) {
    std::vector<bool> mask(size, false);
    // Goes by component and not by plane, because components may share one: in an NV12 layout U
    // and V lie in the same plane with a pixel stride of 2, one byte apart, and both must be
    // marked. `size` must cover the whole layout, as the writes into the mask are not
    // bounds-checked.
    for (guint c = 0; c < GST_VIDEO_INFO_N_COMPONENTS(&info); ++c) {
        const size_t plane = static_cast<size_t>(GST_VIDEO_INFO_COMP_PLANE(&info, c));
        const size_t bytes = static_cast<size_t>(SampleBytes(traits));
        const size_t start = info.offset[plane] + static_cast<size_t>(ComponentOffset(traits, static_cast<int32_t>(c)));
        for (int32_t y = 0; y < GST_VIDEO_INFO_COMP_HEIGHT(&info, c); ++y) {
            for (int32_t x = 0; x < GST_VIDEO_INFO_COMP_WIDTH(&info, c); ++x) {
                const size_t at = start + size_t(y) * size_t(info.stride[plane]) +
                                  size_t(x) * size_t(GST_VIDEO_INFO_COMP_PSTRIDE(&info, c));
                for (size_t b = 0; b < bytes; ++b) mask[at + b] = true;
            }
        }
    }
    return mask;
}

// Copies all the buffer's memory, padding included, so that two snapshots can be compared byte by
// byte.
std::string BufferBytes(GstBuffer* buffer) {
    std::string bytes(gst_buffer_get_size(buffer), '\0');
    gst_buffer_extract(buffer, 0, bytes.data(), bytes.size());
    return bytes;
}

// Scrambles the bits so that neighbouring inputs give unrelated values. It keeps no state, which
// is what makes the frames repeatable; unsigned overflow wraps, and 0 maps to 0.
uint32_t Mix(uint32_t value) {
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

// Appends the low byte first, so 0x03FF becomes FF 03. With one byte, anything above 255 would be
// cut off.
void PutSample(std::string& planes, uint32_t value, bool twoBytes) {
    planes.push_back(static_cast<char>(value & 0xFF));
    if (twoBytes) planes.push_back(static_cast<char>(value >> 8));
}

}  // namespace

bool IsFullRange(const FormatTraits& traits, RangeField range) {
    switch (range) {
        case RangeField::Full: return true;
        case RangeField::Absent: return traits.mono;
        case RangeField::Limited:
        case RangeField::Unknown: return false;
    }
    // Reached only by a value outside the enumerators; the switch has no default case.
    return false;
}

const char* RangeName(RangeField range) {
    switch (range) {
        case RangeField::Limited: return "limited";
        case RangeField::Full: return "full";
        case RangeField::Absent: return "no colorimetry";
        case RangeField::Unknown: return "unknown range";
    }
    return "?";
}

// The caller owns the returned caps. `shape.traits` must be set, since the format is read from it.
GstCaps* StreamCaps(const StreamShape& shape) {
    GstVideoInfo info;
    gst_video_info_set_format(&info, shape.traits->format, static_cast<guint>(shape.width),
                              static_cast<guint>(shape.height));
    GST_VIDEO_INFO_FPS_N(&info) = 25;
    GST_VIDEO_INFO_FPS_D(&info) = 1;
    // Overwrites the range alone; matrix, transfer and primaries keep what
    // gst_video_info_set_format chose for the format and size.
    switch (shape.range) {
        case RangeField::Limited: info.colorimetry.range = GST_VIDEO_COLOR_RANGE_16_235; break;
        case RangeField::Full: info.colorimetry.range = GST_VIDEO_COLOR_RANGE_0_255; break;
        case RangeField::Absent:
        case RangeField::Unknown: info.colorimetry.range = GST_VIDEO_COLOR_RANGE_UNKNOWN; break;
    }
    GstCaps* caps = gst_video_info_to_caps(&info);
    // Absent and Unknown leave the switch with the same range, so dropping the field is what tells
    // them apart.
    if (shape.range == RangeField::Absent) gst_structure_remove_field(gst_caps_get_structure(caps, 0), "colorimetry");
    return caps;
}

void ApplySettings(GstElement* element, const ElementSettings& settings) {
    const struct {
        const char* name;
        int32_t value;
    } ints[] = {{"threshold-a", settings.thresholdA}, {"threshold-b", settings.thresholdB},
                {"angle-mask", settings.angleMask},   {"strength", settings.strength},
                {"passes", settings.passes},          {"threads", settings.threads},
                {"method", settings.method},          {"edge-threshold", settings.edgeThreshold},
                {"reach", settings.reach},            {"detail", settings.detail}};
    // Zero passes this test and is set explicitly; a negative value leaves the element's own
    // default in force.
    for (const auto& setting : ints) {
        if (setting.value >= 0) g_object_set(element, setting.name, setting.value, nullptr);
    }
    // Three states: negative leaves the property alone, 0 clears it and a positive value sets it.
    // The comparison yields the 0 or 1 that a gboolean property expects.
    if (settings.showEdges >= 0) g_object_set(element, "show-edges", settings.showEdges != 0, nullptr);
    if (settings.linkThresholds >= 0) g_object_set(element, "link-thresholds", settings.linkThresholds != 0, nullptr);
}

GstHarness* NewHarness(const StreamShape& shape) {
    GstHarness* harness = gst_harness_new("morvinta");
    GstBus* bus = gst_bus_new();
    gst_element_set_bus(harness->element, bus);
    // The element holds its own reference to the bus, so the local one can go.
    gst_object_unref(bus);
    // The harness takes ownership of the caps, hence no unref here. They must be set before a
    // buffer is pushed.
    gst_harness_set_src_caps(harness, StreamCaps(shape));
    return harness;
}

void EndHarness(GstHarness* harness) {
    GstBus* bus = gst_element_get_bus(harness->element);
    if (bus != nullptr) {
        // Flushing also makes the bus refuse later messages, so that teardown cannot queue new
        // ones that keep the element alive.
        gst_bus_set_flushing(bus, TRUE);
        gst_object_unref(bus);
    }
    gst_harness_teardown(harness);
}

// On failure `filtered` keeps the frames that came before the failing one; on success `failure` is
// left untouched.
bool PushFrames(GstHarness* harness, const StreamShape& shape, const std::vector<std::string>& frames,
                std::vector<std::string>& filtered, std::string& failure) {
    const GstVideoInfo capsInfo = CapsInfo(shape);
    GstVideoInfo padded = PaddedInfo(shape);
    filtered.clear();
    for (const std::string& planes : frames) {
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, padded.size, nullptr);
        // Gives the padding a known, non-zero content, so that zeros written there by mistake show
        // up.
        gst_buffer_memset(buffer, 0, 0xA5, padded.size);
        // Carries the padded strides and offsets with the buffer; from the caps alone the element
        // would assume the unpadded layout.
        gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, shape.traits->format,
                                       static_cast<guint>(shape.width), static_cast<guint>(shape.height),
                                       GST_VIDEO_INFO_N_PLANES(&padded), padded.offset, padded.stride);
        GstVideoFrame frame;
        gst_video_frame_map(&frame, &padded, buffer, GST_MAP_WRITE);
        Y4mToFrame(planes, *shape.traits, frame);
        // Must come before the push: the mapped frame holds a reference to the buffer, and while
        // it lasts the buffer is not writable for the element.
        gst_video_frame_unmap(&frame);
        const std::string before = BufferBytes(buffer);
        // A second reference makes the buffer read-only for the element, which then has to write
        // its result elsewhere.
        GstBuffer* kept = shape.inPlace ? nullptr : gst_buffer_ref(buffer);

        const GstFlowReturn flow = gst_harness_push(harness, buffer);
        // The push has taken over the buffer reference. Pulling after a failed push would just
        // wait for a buffer until the harness times out.
        GstBuffer* out = flow == GST_FLOW_OK ? gst_harness_pull(harness) : nullptr;
        bool ok = out != nullptr;
        if (!ok) failure = std::string("push gave ") + gst_flow_get_name(flow) + ": " + FirstError(harness);
        // Compares addresses: the same buffer must come back when it was given away, and a
        // different one when `kept` still holds it.
        if (ok && shape.inPlace != (out == buffer)) {
            failure = shape.inPlace ? "a frame given away was not filtered in place"
                                    : "a frame still held elsewhere was written in place";
            ok = false;
        }
        if (ok && shape.inPlace) {
            // Padding and every other byte beside the samples stay as they were.
            const std::string after = BufferBytes(out);
            const std::vector<bool> samples = SampleMask(padded, *shape.traits, after.size());
            for (size_t i = 0; ok && i < after.size(); ++i) {
                if (!samples[i] && after[i] != before[i]) {
                    failure = "byte " + std::to_string(i) + " outside the frame's samples was written";
                    ok = false;
                }
            }
        }
        // Covers the whole buffer, so a change to either samples or padding counts.
        if (ok && kept != nullptr && BufferBytes(kept) != before) {
            failure = "the input frame, still held elsewhere, was changed";
            ok = false;
        }
        if (ok) {
            GstVideoFrame result;
            // The caps' layout serves for both cases, because mapping prefers the strides and
            // offsets of a video meta on the buffer, such as the one added above.
            ok = gst_video_frame_map(&result, &capsInfo, out, GST_MAP_READ);
            if (ok) {
                filtered.push_back(FrameToY4m(result, *shape.traits));
                gst_video_frame_unmap(&result);
            } else {
                failure = "the output buffer does not map as a frame of the caps";
            }
        }
        // Both references are dropped ahead of the return, so a failed check does not leak them.
        if (kept != nullptr) gst_buffer_unref(kept);
        if (out != nullptr) gst_buffer_unref(out);
        if (!ok) return false;
    }
    return true;
}

std::string FirstError(GstHarness* harness) {
    GstBus* bus = gst_element_get_bus(harness->element);
    if (bus == nullptr) return "";
    // Discards messages of other types queued ahead of the error and removes the error itself, so
    // a second call gives the next one.
    GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (message == nullptr) return "";
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    std::string text = error != nullptr ? error->message : "";
    if (debug != nullptr) text += std::string(" [") + debug + "]";
    g_clear_error(&error);
    g_free(debug);
    gst_message_unref(message);
    return text;
}

std::string EdgyPlanes(const FormatTraits& traits, int32_t width, int32_t height, uint32_t seed) {
    const uint32_t maxSample = (1U << traits.bitDepth) - 1;
    const bool twoBytes = traits.bitDepth > 8;
    // Planar formats of 10 and 12 bits keep each sample in 16 bits, so a
    // broken source can hand over values above the depth's range.
    const bool overRange = twoBytes && traits.bitDepth < 16 && traits.sampleShift == 0;
    // Slope and width of the stripes: dx is 1 to 7, dy 1 to 5, period 3 to 11. With dx 2, dy 1 and
    // period 4, the point (3, 0) gives 6 / 4 = 1, which is odd and so on a stripe.
    const uint32_t dx = 1 + Mix(seed) % 7, dy = 1 + Mix(seed + 1) % 5, period = 3 + Mix(seed + 2) % 9;
    std::string planes;
    planes.reserve(Y4mFrameBytes(traits, width, height));
    for (int32_t c = 0; c < (traits.mono ? 1 : 3); ++c) {
        const int32_t sx = c == 0 ? 0 : traits.chromaShiftX, sy = c == 0 ? 0 : traits.chromaShiftY;
        // Rounds up, so an odd size keeps its last chroma sample: width 5 with a shift of 1 gives
        // 3.
        const int32_t w = (width + (1 << sx) - 1) >> sx, h = (height + (1 << sy) - 1) >> sy;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                // Scales chroma positions back to luma ones, which lines the stripes up across the
                // planes.
                const uint32_t ux = static_cast<uint32_t>(x << sx), uy = static_cast<uint32_t>(y << sy);
                const uint32_t noise = Mix(seed * 7919U + uint32_t(c) * 104729U + uy * 65537U + ux);
                uint32_t value;
                if (noise % 53 == 0) {
                    value = noise % 2 == 0 ? 0 : maxSample;  // the range's ends
                } else if (overRange && noise % 97 == 1) {
                    // For 10 bits this gives 1024 to 65535. At 16 bits the divisor would be 0,
                    // which overRange rules out.
                    value = maxSample + 1 + (noise >> 8) % (65535 - maxSample);
                } else {
                    // Stripes at an angle of the seed's, on blocks of three levels, with a little noise.
                    const bool stripe = ((ux * dx + uy * dy) / period) % 2 == 1;
                    const uint32_t block = ((ux / 5) + (uy / 4)) % 3;
                    const uint32_t base = c == 0 ? (stripe ? maxSample * 3 / 4 : maxSample / 5)
                                                 : (stripe ? maxSample / 3 : maxSample * 2 / 3);
                    // At 8 bits a luma stripe starts from 191 and the ground from 51; blocks add
                    // 0, 15 or 30 and noise 0 to 7, so the sum peaks at 228.
                    value = std::min<uint32_t>(maxSample, base + block * (maxSample / 16) + (noise >> 12) % (maxSample / 32 + 1));
                }
                PutSample(planes, value, twoBytes);
            }
        }
    }
    return planes;
}

}  // namespace morvinta::gst::test
