/*
 * Draws the demo picture anew for each call, whether for its size or its pixels.
 */
#include "sample_picture.h"

#include <cstddef>

#include "demo_picture.h"

namespace morvinta::web {

PictureSize SampleSize() {
    const PngPicture picture = DrawDemoPicture();
    return PictureSize{static_cast<int32_t>(picture.width), static_cast<int32_t>(picture.height)};
}

void DrawSample(uint8_t* out) {
    const PngPicture picture = DrawDemoPicture();
    const size_t pixels = size_t{picture.width} * picture.height;
    const size_t channels = static_cast<size_t>(picture.channels);
    for (size_t i = 0; i < pixels; ++i) {
        // Source and output step separately: with 3 channels, pixel 2 goes from samples 6-8 to
        // bytes 8-10, then alpha to 11.
        for (size_t c = 0; c < 3; ++c) out[4 * i + c] = static_cast<uint8_t>(picture.samples[channels * i + c]);
        out[4 * i + 3] = 255;
    }
}

}  // namespace morvinta::web
