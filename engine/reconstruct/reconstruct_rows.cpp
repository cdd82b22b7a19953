// The reference kernel of the reconstruction method: the shared kernel
// (reconstruct_core.h) with the mask built pixel by pixel.
#include "morvinta/engine/reconstruct.h"
#include "reconstruct_core.h"

namespace morvinta::engine {

int32_t ColourDistance(const YcPixel& a, const YcPixel& b) { return DistanceOf(a, b); }

void ReconstructRowsScalar(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                           int32_t height, int32_t firstRow, int32_t lastRow, const ReconstructParams& params) {
    ReconstructRows<ScalarMaskRows>(source, destination, stride, width, height, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
