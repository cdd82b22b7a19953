// FXAA 3.11 as its author describes it (Lottes, "FXAA", NVIDIA, 2009-2011),
// its quality version at preset 12, written for the benchmark as a peer:
// local contrast picks the pixels to touch, the direction of the larger
// second difference the edge's orientation, a walk along the edge in the
// preset's widening steps finds its two ends, and the pixel is blended with
// its neighbour across the edge by its place on the span, or by the
// sub-pixel amount where that is larger.
#ifndef MORVINTA_QUALITY_FXAA_H
#define MORVINTA_QUALITY_FXAA_H

#include "picture.h"

namespace morvinta::quality {

struct FxaaSettings {
    double subpix = 0.75;             // the amount of sub-pixel smoothing
    double edgeThreshold = 0.166;     // least local contrast, as a share of the brightest luma
    double edgeThresholdMin = 0.0833; // and at least this, so dark areas are left alone
};

// Luma is 0.299 R + 0.587 G + 0.114 B of the 8-bit values (FXAA works on the
// picture as shown); samples beyond the picture repeat its border.
Picture Fxaa(const Picture& input, const FxaaSettings& settings = {});

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_FXAA_H
