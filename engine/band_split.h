// How the rows of a frame are shared among the threads of one run.
#ifndef MORVINTA_ENGINE_BAND_SPLIT_H
#define MORVINTA_ENGINE_BAND_SPLIT_H

// Internal linkage, like every helper header of the engine: a header that a
// vector kernel includes under its instruction-set flags must never leave an
// out-of-line copy for the linker to hand to code that runs on any CPU.

#include <cstddef>
#include <cstdint>

#include "morvinta/engine/frame.h"

namespace morvinta::engine {

// The rows one thread writes: interior rows first..last (none when
// first > last), plus row 0 and/or row height - 1 as border rows.
struct Band {
    int32_t first;
    int32_t last;
    bool topRow;
    bool bottomRow;
};

// Threads are clamped to one per interior row; each gets one contiguous,
// non-empty band. A frame of fewer than three rows is all border, and thread
// 0 alone takes it, so that the scratch image never hands stale pixels back.
// For the same reason a count below 1 (a runner that reports no bands) counts
// as 1: thread 0 then writes every row.
static inline Band SplitBand(int32_t index, int32_t count, int32_t height) {
    Band band{1, 0, false, false};
    if (height <= 0 || index < 0) return band;
    if (count < 1) count = 1;
    if (height < 3) {
        band.topRow = index == 0;
        band.bottomRow = index == 0 && height == 2;
        return band;
    }
    if (count >= height - 1) count = height - 2;
    if (index >= count) return band;
    const int64_t interior = height - 2;
    band.first = static_cast<int32_t>(index * interior / count + 1);
    band.last = static_cast<int32_t>((index + 1) * interior / count);
    band.topRow = index == 0;
    band.bottomRow = index == count - 1;
    return band;
}

// Row r of an image whose rows are `stride` pixels apart.
static inline YcPixel* RowOf(YcPixel* image, int32_t row, int32_t stride) {
    return image + static_cast<ptrdiff_t>(row) * stride;
}

}  // namespace morvinta::engine

#endif  // MORVINTA_ENGINE_BAND_SPLIT_H
