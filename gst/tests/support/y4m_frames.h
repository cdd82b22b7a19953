// The same frames as GStreamer holds them and as a YUV4MPEG2 stream of the
// tool holds them: planes Y, Cb, Cr one after the other, rows without
// padding, chroma not interleaved, samples from bit 0 up.
#ifndef MORVINTA_GST_TESTS_Y4M_FRAMES_H
#define MORVINTA_GST_TESTS_Y4M_FRAMES_H

#include <gst/video/video.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "video_formats.h"

namespace morvinta::gst::test {

// The y4m colour space (C tag) of a format: "420", "422p10", "mono16" and so on.
std::string Y4mColourSpace(const FormatTraits& traits);

// A stream header line with its newline; the range is always written out.
std::string Y4mHeader(const FormatTraits& traits, int32_t width, int32_t height, bool fullRange);

// Bytes of one frame's planes, the FRAME line not included.
size_t Y4mFrameBytes(const FormatTraits& traits, int32_t width, int32_t height);

// One mapped frame in y4m's layout.
std::string FrameToY4m(const GstVideoFrame& frame, const FormatTraits& traits);

// Writes y4m planes into a mapped frame of the same size, leaving its padding as it is.
void Y4mToFrame(const std::string& planes, const FormatTraits& traits, GstVideoFrame& frame);

// A whole stream: the header and a FRAME line before each frame's planes.
std::string Y4mStream(const std::string& header, const std::vector<std::string>& frames);

// Splits a stream into its header (with newline) and frames; false when it is
// not a stream of whole frames of `frameBytes`.
bool SplitY4mStream(const std::string& stream, size_t frameBytes, std::string& header,
                    std::vector<std::string>& frames);

}  // namespace morvinta::gst::test

#endif  // MORVINTA_GST_TESTS_Y4M_FRAMES_H
