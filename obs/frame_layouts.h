// The frames OBS hands an asynchronous filter, as the C library's layouts:
// which layout, depth and planes each VIDEO_FORMAT_* is, and the two formats
// the library has no layout for (packed 24-bit BGR and packed 4:4:4 with
// alpha), repacked exactly to one it has and back.
#pragma once

#include <morvinta/morvinta.h>
#include <obs.h>

#include <cstdint>
#include <vector>

namespace morvinta::obs {

enum class Repack { None, Bgr3ToRgb, AyuvToYuva444 };

struct FrameLayout {
    bool taken = false;
    morvinta_layout layout = MORVINTA_RGBA;
    int bitDepth = 8;
    int sampleShift = 0;
    bool yuv = false;  // range matters
    Repack repack = Repack::None;
};

// How the filter takes frames of this format (taken false: passed through).
FrameLayout LayoutOfFormat(video_format format);

// The name OBS's own headers give the format ("I420"), for the log.
const char* FormatName(video_format format);

// A frame's planes in the library's order, in place or in `scratch` for the
// repacked formats.
struct Planes {
    unsigned char* data[MORVINTA_MAX_PLANES] = {};
    ptrdiff_t strides[MORVINTA_MAX_PLANES] = {};
};

// The planes to filter: the frame's own, or the frame repacked into
// `scratch` (resized here).
Planes PlanesOf(const obs_source_frame& frame, const FrameLayout& layout, std::vector<uint8_t>& scratch);

// Writes the filtered scratch planes back into the frame (repacked formats only).
void Unpack(obs_source_frame& frame, const FrameLayout& layout, const Planes& planes);

}  // namespace morvinta::obs
