// One interior row of a kernel's range with its two neighbours in the source,
// and the same row of the destination.
#ifndef MORVINTA_ENGINE_BAND_ROWS_H
#define MORVINTA_ENGINE_BAND_ROWS_H

#include <cstddef>
#include <cstdint>

#include "morvinta/engine/frame.h"

// Internal linkage throughout: the vector kernels include this under their
// own instruction-set flags, and the linker must never hand such an
// out-of-line copy to code that runs on any CPU.
namespace {

using morvinta::engine::YcPixel;

struct BandRows {
    const YcPixel* above;
    const YcPixel* row;
    const YcPixel* below;
    YcPixel* out;
};

inline BandRows RowsAt(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t y) {
    const ptrdiff_t at = static_cast<ptrdiff_t>(y) * stride;
    return BandRows{source + at - stride, source + at, source + at + stride, destination + at};
}

}  // namespace

#endif  // MORVINTA_ENGINE_BAND_ROWS_H
