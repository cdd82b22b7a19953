// Checks on the planes a caller hands over that the kit's stream does not
// make for us: strides of regions, where planes lie against each other, and
// the alpha plane of the YUVA layouts, which passes through beside the kit.
#ifndef MORVINTA_CAPI_PLANES_H
#define MORVINTA_CAPI_PLANES_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "morvinta/kit/extent.h"

namespace morvinta::capi {

using kit::Extent;
using kit::ExtentOf;
using kit::Overlap;

// A stride spans a row (or the plane has one row), and the rows fit in
// memory.
bool StrideIsSound(ptrdiff_t stride, int32_t rows, size_t rowBytes);

// An alpha plane on its way through: `rows` rows of `rowBytes` bytes, from
// `in` to `out`.
struct AlphaPlane {
    const uint8_t* in;
    ptrdiff_t inStride;
    uint8_t* out;
    ptrdiff_t outStride;
    int32_t rows;
    size_t rowBytes;
};

// Copies the alpha plane over, row by row (nothing when it is the same
// plane). `spare` keeps a buffer for a copy of it taken first, when the
// filter writes where it lies.
struct AlphaCopy {
    std::unique_ptr<uint8_t[]> spare;
    size_t spareBytes = 0;
};

// When `written` (the filtered planes' extents, `count` of them) overlaps
// the alpha input, or its output overlaps its input other than as the very
// same plane, takes the input into `copy` first and points `alpha.in` at
// it. False when that memory cannot be had.
bool KeepAlphaApart(AlphaPlane& alpha, const Extent* written, int32_t count, AlphaCopy& copy);
void PassAlphaThrough(const AlphaPlane& alpha);

}  // namespace morvinta::capi

#endif  // MORVINTA_CAPI_PLANES_H
