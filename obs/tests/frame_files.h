// What the OBS driver writes for the tool: frames of every VIDEO_FORMAT_* the
// filter takes, built from a seeded picture with hard edges, and read back as
// YUV4MPEG2 or PNG files of the same samples, which the tool filters.
#pragma once

#include <obs.h>

#include <cstdint>
#include <string>
#include <vector>

namespace morvinta::obs_test {

// One format's shape: how its samples lie.
struct FormatShape {
    video_format format;
    const char* name;
    enum Kind { Planar, SemiPlanar, Packed422, Mono, Rgb, Ayuv } kind;
    int shiftX = 0, shiftY = 0;  // chroma subsampling
    int depth = 8;
    int sampleShift = 0;  // P010's six bits below
    bool alpha = false;
    const char* order = "";  // Packed422: "YUYV"...; Rgb: "BGRA", "RGBA", "BGRX", "BGR"
};

// Every format the filter takes, as OBS 29 names them.
const std::vector<FormatShape>& Shapes();
const FormatShape* ShapeOf(video_format format);

// A frame of `shape`, `width` x `height`, its rows padded past their ends,
// seeded; the caller frees it with obs_source_frame_destroy.
obs_source_frame* MakeFrame(const FormatShape& shape, uint32_t width, uint32_t height, bool fullRange, uint32_t seed);

// The frame's samples as the tool reads them: a YUV4MPEG2 picture (planar
// YUV of the frame's depth and subsampling, mono for gray) or a PNG (RGB).
// Returns "" or what went wrong.
std::string WriteToolFile(const obs_source_frame& frame, const std::string& path);

// The file name's ending WriteToolFile gives the frame's format: ".y4m" or ".png".
const char* ToolExtension(video_format format);

// The samples the tool does not see (alpha, BGRX's fourth byte, P010's low
// bits) as one string, to compare a frame before and after the filter.
std::string UnseenSamples(const obs_source_frame& frame);

// An RGB picture as PNG: `pixels` hold rows of `channels` bytes per pixel (3 or 4).
std::string WritePng(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height, int channels,
                     size_t stride);

}  // namespace morvinta::obs_test
