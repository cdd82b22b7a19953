// The reconstruction method: aliased stair steps found as runs along the
// rows and the columns and re-drawn as the lines they stand for, then fine
// detail that point sampling left as noise softened.
//
// An edge lies between two neighbours whose colours differ by at least the
// edge threshold (the largest of the R, G and B differences the YC values
// stand for, so that edges between colours of equal brightness count). A
// run is a stretch of such edges along one row or column boundary, followed
// from the pixel to both ends, at most `reach` pixels each way. Each end is
// classed by the edge that crosses the run there: on one side or the other,
// or none. A crossing counts only where it is a step of a stair: the outline
// goes on beyond it in the run's direction, it does not turn back over the
// run (which would make the run's pixel a line one pixel thick), and the
// pixel beyond it matches the far side of the run. The run's two ends then
// give the line it stands for: from one side to the other (a Z, or an L
// when one end has no step), or into the same side from both ends (a U),
// and each pixel along the run takes from its neighbour across the run the
// share of it that the line covers, in 256ths.
//
// The detail step (when the params' detail is above 0) then looks at the
// source's Y around each pixel: over a window of 9 x 9, the sum of
// |Laplacian| against the sum of |dx| + |dy|. Point-sampled detail has about
// 1.6 times as much of the first, a sharp straight edge as much of each,
// and a picture taken through a lens less; where the first outweighs the
// second by more than 1.05 and is strong enough not to be grain, the
// stairs' result goes part of the way to its 3 x 3 binomial mean
// (reconstruct/detail_core.h has the weights).
#ifndef MORVINTA_ENGINE_RECONSTRUCT_H
#define MORVINTA_ENGINE_RECONSTRUCT_H

#include <cstdint>

#include "morvinta/engine/frame.h"

namespace morvinta::engine {

// A frame through the reconstruction: rows firstRow to lastRow of
// `destination` from `source`, reading every row of `source` within the
// params' RowReach of them (rows 0 to height - 1 only; beyond them the
// frame ends). The two images must not overlap.
using ReconstructKernel = void (*)(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                                   int32_t height, int32_t firstRow, int32_t lastRow,
                                   const ReconstructParams& params);

void ReconstructRowsScalar(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                           int32_t height, int32_t firstRow, int32_t lastRow, const ReconstructParams& params);

// The colour distance of two pixels on the filter's 0-4096 scale: the
// largest of |dR|, |dG| and |dB| that their YC values stand for.
int32_t ColourDistance(const YcPixel& a, const YcPixel& b);

}  // namespace morvinta::engine

#endif  // MORVINTA_ENGINE_RECONSTRUCT_H
