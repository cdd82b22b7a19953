// The picture the page opens with: the tool's demo line art, so that the
// page and `morvinta demo` start from the same pixels.
#ifndef MORVINTA_WEB_SAMPLE_PICTURE_H
#define MORVINTA_WEB_SAMPLE_PICTURE_H

#include <cstdint>

namespace morvinta::web {

struct PictureSize {
    int32_t width;
    int32_t height;
};

PictureSize SampleSize();

// Opaque RGBA, rows packed, SampleSize() pixels.
void DrawSample(uint8_t* out);

}  // namespace morvinta::web

#endif  // MORVINTA_WEB_SAMPLE_PICTURE_H
