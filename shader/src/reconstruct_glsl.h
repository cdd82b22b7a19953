// The GLSL of the reconstruction's kernel (engine/reconstruct/reconstruct_core.h
// and colour_distance.h), piece by piece, with its settings written in as
// constants. Every step is in integers, in the kernel's order, with its
// shifts (which floor in GLSL as in C++) and its divisions (of values that
// are never below zero), so that every value is the kernel's.
#ifndef MORVINTA_SHADER_RECONSTRUCT_GLSL_H
#define MORVINTA_SHADER_RECONSTRUCT_GLSL_H

#include <string>

#include "morvinta/engine/frame.h"

namespace morvinta::shader {

// EDGE_BELOW and EDGE_RIGHT: the mask's bits, as the kernel's; and
// BELOW_EDGE_RIGHT and RIGHT_EDGE_BELOW, those of the pixels below and on
// the right.
std::string EdgeBitsGlsl();

// distanceOf(a, b) and differ(a, b) on ivec3 (Y, Cb, Cr): the colour
// distance, and whether two pixels are an edge apart.
std::string ColourDistanceGlsl(const engine::ReconstructParams& params);

// What the edge hook saved in `texture` (one texel per luma position: the
// mask's bits and the three samples): frameSize(), edgesAt(q), 0 outside
// the frame, and sourceAt(q), the pixel's YC values. Needs SamplesInGlsl,
// FieldsGlsl and EdgeBitsGlsl.
std::string SourceGlsl(const std::string& texture);

// shareAt(columns, u, v, side): the share, in 256ths, that a pixel takes
// through the stair between rows (or columns) v and v + 1 at position u;
// with the runs, their ends and their cover. Needs ColourDistanceGlsl and
// SourceGlsl.
std::string StairsGlsl(const engine::ReconstructParams& params);

// blendPixel(own, wv, vn, wh, hn), towardsNeighbours(own, n, s, w, e) on
// ivec3: the blend of a stair's pixel, and a thin feature's pixel part of
// the way to its neighbours' mean.
std::string PixelBlendGlsl(const engine::ReconstructParams& params);

// The detail step (engine/reconstruct/detail_core.h). gateLuma(q), Y on the
// 0-4096 scale with the frame's edges clamped; measuresAt(q), |Laplacian|
// and |dx| + |dy| of it; threeAcross(x, y), those of columns x - 1 to x + 1
// summed, each column clamped to the frame. Needs SourceGlsl.
std::string DetailSumsGlsl();

// detailWeight(sumLaplacian, sumGradient): the blend's weight in 256ths
// from a pixel's window sums.
std::string DetailWeightGlsl(const engine::ReconstructParams& params);

// towardsBinomial(own, weight, sum16) on ivec3: the blend towards the 3 x 3
// binomial sum of the stairs' pixels around.
std::string DetailBlendGlsl();

}  // namespace morvinta::shader

#endif  // MORVINTA_SHADER_RECONSTRUCT_GLSL_H
