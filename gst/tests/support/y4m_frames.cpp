/*
 * Translates between mapped GStreamer frames and y4m's plain layout, where planes follow each
 * other with no padding and two-byte samples are little-endian. FrameToY4m and Y4mToFrame walk the
 * samples in the same order and undo each other's shift, so a frame written by one reads back the
 * same through the other. Y4mStream and SplitY4mStream do the same for whole streams. Plane sizes
 * for all of them come from one pair of rounding helpers, so a change there alters both directions
 * and the frame length.
 */
#include "y4m_frames.h"

#include <cstring>

namespace morvinta::gst::test {
namespace {

int32_t ComponentCount(const FormatTraits& traits) { return traits.mono ? 1 : 3; }
size_t SampleSize(const FormatTraits& traits) { return static_cast<size_t>(SampleBytes(traits)); }

// Where component `c` of the frame's first pixel lies.
uint8_t* ComponentData(const GstVideoFrame& frame, const FormatTraits& traits, int32_t c) {
    const guint plane = GST_VIDEO_FRAME_COMP_PLANE(&frame, c);
    return static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane)) + ComponentOffset(traits, c);
}

// Rounds up so that an odd last column keeps its chroma: width 5 with a shift of 1 gives 3.
int32_t PlaneWidth(const FormatTraits& traits, int32_t component, int32_t width) {
    const int32_t shift = component == 0 ? 0 : traits.chromaShiftX;
    return (width + (1 << shift) - 1) >> shift;
}

int32_t PlaneHeight(const FormatTraits& traits, int32_t component, int32_t height) {
    const int32_t shift = component == 0 ? 0 : traits.chromaShiftY;
    return (height + (1 << shift) - 1) >> shift;
}

uint32_t ReadSample(const uint8_t* at, size_t bytes) {
    if (bytes == 1) return *at;
    return static_cast<uint32_t>(at[0] | (at[1] << 8));
}

// Keeps the low 8 or 16 bits and drops the rest; 0x3FF in two bytes becomes FF 03.
void WriteSample(uint8_t* at, size_t bytes, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    if (bytes == 2) at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::string Y4mColourSpace(const FormatTraits& traits) {
    const std::string depth = traits.bitDepth == 8 ? "" : std::to_string(traits.bitDepth);
    if (traits.mono) return "mono" + depth;
    // The horizontal shift is tested first: none means 444, horizontal alone 422, both 420. With
    // 10 bits the last gives "420p10", while gray gives "mono10" without the p.
    const char* layout = traits.chromaShiftX == 0 ? "444" : traits.chromaShiftY == 0 ? "422" : "420";
    return std::string(layout) + (depth.empty() ? "" : "p" + depth);
}

// Ends with the newline that closes the header line, because Y4mStream puts the first FRAME
// straight after it.
std::string Y4mHeader(const FormatTraits& traits, int32_t width, int32_t height, bool fullRange) {
    return "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F25:1 Ip A1:1 C" +
           Y4mColourSpace(traits) + " XCOLORRANGE=" + (fullRange ? "FULL" : "LIMITED") + "\n";
}

size_t Y4mFrameBytes(const FormatTraits& traits, int32_t width, int32_t height) {
    size_t samples = 0;
    for (int32_t c = 0; c < ComponentCount(traits); ++c) {
        samples += size_t(PlaneWidth(traits, c, width)) * size_t(PlaneHeight(traits, c, height));
    }
    return samples * SampleSize(traits);
}

std::string FrameToY4m(const GstVideoFrame& frame, const FormatTraits& traits) {
    const int32_t width = GST_VIDEO_FRAME_WIDTH(&frame), height = GST_VIDEO_FRAME_HEIGHT(&frame);
    const size_t bytes = SampleSize(traits);
    std::string planes;
    planes.reserve(Y4mFrameBytes(traits, width, height));
    for (int32_t c = 0; c < ComponentCount(traits); ++c) {
        const uint8_t* data = ComponentData(frame, traits, c);
        const int32_t stride = GST_VIDEO_FRAME_COMP_STRIDE(&frame, c);
        const int32_t pixelStride = GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, c);
        for (int32_t y = 0; y < PlaneHeight(traits, c, height); ++y) {
            for (int32_t x = 0; x < PlaneWidth(traits, c, width); ++x) {
                // The strides step over row padding and over the other component in interleaved
                // planes. They are signed, so the offset is computed in ptrdiff_t.
                const uint32_t value = ReadSample(data + ptrdiff_t(y) * stride + ptrdiff_t(x) * pixelStride, bytes);
                uint8_t sample[2];
                // Brings samples stored in the high bits down to their plain value: with a shift
                // of 6, 0xFFC0 becomes 1023.
                WriteSample(sample, bytes, value >> traits.sampleShift);
                planes.append(reinterpret_cast<const char*>(sample), bytes);
            }
        }
    }
    return planes;
}

// `planes` must hold at least Y4mFrameBytes for the frame's size, as the length is not checked
// here. Only sample bytes are written, so the padding keeps the fill PushFrames gave it.
void Y4mToFrame(const std::string& planes, const FormatTraits& traits, GstVideoFrame& frame) {
    const int32_t width = GST_VIDEO_FRAME_WIDTH(&frame), height = GST_VIDEO_FRAME_HEIGHT(&frame);
    const size_t bytes = SampleSize(traits);
    const auto* from = reinterpret_cast<const uint8_t*>(planes.data());
    for (int32_t c = 0; c < ComponentCount(traits); ++c) {
        uint8_t* data = ComponentData(frame, traits, c);
        const int32_t stride = GST_VIDEO_FRAME_COMP_STRIDE(&frame, c);
        const int32_t pixelStride = GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, c);
        for (int32_t y = 0; y < PlaneHeight(traits, c, height); ++y) {
            // `from` runs on from row to row and plane to plane without a reset, since the source
            // has no gaps.
            for (int32_t x = 0; x < PlaneWidth(traits, c, width); ++x, from += bytes) {
                WriteSample(data + ptrdiff_t(y) * stride + ptrdiff_t(x) * pixelStride, bytes,
                            ReadSample(from, bytes) << traits.sampleShift);
            }
        }
    }
}

std::string Y4mStream(const std::string& header, const std::vector<std::string>& frames) {
    std::string stream = header;
    for (const std::string& frame : frames) stream += "FRAME\n" + frame;
    return stream;
}

// Without a newline both outputs stay untouched; on a later failure `frames` keeps those already
// split. A header with nothing after it succeeds with no frames.
bool SplitY4mStream(const std::string& stream, size_t frameBytes, std::string& header,
                    std::vector<std::string>& frames) {
    const size_t headerEnd = stream.find('\n');
    if (headerEnd == std::string::npos) return false;
    header = stream.substr(0, headerEnd + 1);
    frames.clear();
    for (size_t at = headerEnd + 1; at < stream.size();) {
        const char kFrameLine[] = "FRAME\n";
        // The array's size counts its closing zero, hence the minus one. A frame line with
        // parameters after FRAME is refused.
        if (stream.compare(at, sizeof kFrameLine - 1, kFrameLine) != 0) return false;
        at += sizeof kFrameLine - 1;
        // The match above proves that `at` is still within the stream, so the subtraction cannot
        // wrap below zero.
        if (stream.size() - at < frameBytes) return false;
        frames.push_back(stream.substr(at, frameBytes));
        at += frameBytes;
    }
    return true;
}

}  // namespace morvinta::gst::test
