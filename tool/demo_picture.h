// The built-in test picture of the demo, and the side-by-side comparison made
// from the demo's results.
#ifndef MORVINTA_TOOL_DEMO_PICTURE_H
#define MORVINTA_TOOL_DEMO_PICTURE_H

#include <cstdint>

#include "png_picture.h"

// Hard-edged, aliased line art in 8-bit RGB: lines at many angles, rings,
// a disc and letter strokes, drawn without any anti-aliasing.
PngPicture DrawDemoPicture();

// The region of the picture that the comparison shows enlarged.
struct ZoomRegion {
    uint32_t x, y, width, height;
};
constexpr uint32_t kZoomFactor = 4;
ZoomRegion DemoZoomRegion();

// Input, output and edge map side by side, above the same region of each
// enlarged kZoomFactor times with nearest-neighbour scaling. All three are
// 8-bit RGB pictures of one size.
PngPicture ComposeComparison(const PngPicture& input, const PngPicture& output, const PngPicture& edges);

#endif  // MORVINTA_TOOL_DEMO_PICTURE_H
