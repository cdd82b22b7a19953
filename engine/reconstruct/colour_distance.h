// The colour distance of two pixels, for the reconstruction's kernels (see
// ColourDistance in morvinta/engine/reconstruct.h).
#ifndef MORVINTA_ENGINE_COLOUR_DISTANCE_H
#define MORVINTA_ENGINE_COLOUR_DISTANCE_H

#include <cstdint>

#include "morvinta/engine/frame.h"

// Internal linkage: included under the vector levels' flags too.
namespace {

inline int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

// R - Y = 1.402 Cr, B - Y = 1.772 Cb, G - Y = -0.344 Cb - 0.714 Cr, in
// 1024ths; the shifts floor, alike in every level.
inline int32_t DistanceOf(const morvinta::engine::YcPixel& a, const morvinta::engine::YcPixel& b) {
    const int32_t dy = a.y - b.y;
    const int32_t dcb = a.cb - b.cb;
    const int32_t dcr = a.cr - b.cr;
    const int32_t dr = Abs(dy + ((1436 * dcr) >> 10));
    const int32_t dg = Abs(dy - ((352 * dcb + 731 * dcr) >> 10));
    const int32_t db = Abs(dy + ((1815 * dcb) >> 10));
    const int32_t most = dr > dg ? dr : dg;
    return most > db ? most : db;
}

}  // namespace

#endif  // MORVINTA_ENGINE_COLOUR_DISTANCE_H
