// The built-in test picture of the demo, and the side-by-side comparison made
// from the demo's results.
#ifndef MORVINTA_DEMO_DEMO_PICTURE_H
#define MORVINTA_DEMO_DEMO_PICTURE_H

#include <cstdint>

#include "morvinta/io/png_picture.h"

// Hard-edged, aliased line art in 8-bit RGB: lines at many angles, rings,
// a disc and letter strokes, drawn without any anti-aliasing.
PngPicture DrawDemoPicture();

// The region of the picture that the comparison shows enlarged.
struct ZoomRegion {
    uint32_t x, y, width, height;
};
constexpr uint32_t kZoomFactor = 4;
ZoomRegion DemoZoomRegion();

// Where the comparison sheet puts its parts, for panels of a given size.
struct ComparisonLayout {
    uint32_t width, height;        // of the sheet
    uint32_t panelX[3];            // left edge of the input, output and edge map columns
    uint32_t labelY, panelY;       // top of the panel labels and of the panels
    uint32_t zoomLabelY, zoomY;    // top of the zoom label and of the enlarged regions
    uint32_t labelScale;           // each font pixel is a square of this size
};
ComparisonLayout LayComparison(uint32_t panelWidth, uint32_t panelHeight);

// The labels above the three columns, in order, and above the zoomed row.
constexpr const char32_t* kPanelLabels[3] = {U"input", U"output", U"edge map"};
constexpr const char32_t* kZoomLabel = U"4\u00d7 zoom of the marked region";

// Input, output and edge map side by side, each under its label, above the
// same region of each enlarged kZoomFactor times with nearest-neighbour
// scaling. All three are 8-bit RGB pictures of one size.
PngPicture ComposeComparison(const PngPicture& input, const PngPicture& output, const PngPicture& edges);

#endif  // MORVINTA_DEMO_DEMO_PICTURE_H
