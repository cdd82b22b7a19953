// The walk over one thread's band that every vector worker shares: the band
// split, the two border rows and the interior rows, each handed to the
// worker's own row functions.
#ifndef MORVINTA_ENGINE_BAND_WALK_H
#define MORVINTA_ENGINE_BAND_WALK_H

#include <cstdint>

#include "band_split.h"
#include "morvinta/host.h"

// Internal linkage throughout, for the reason given in band_split.h.
namespace {

// One interior row of the band and its two neighbours in `current`, and the
// same row of `scratch`.
struct BandRows {
    const YcPixel* above;
    const YcPixel* row;
    const YcPixel* below;
    YcPixel* out;
};

// borderRow(source, out) handles row 0 and row height - 1 for the threads the
// split names; bandRow(rows) handles every interior row of the band.
template <typename BorderRow, typename BandRow>
void WalkBand(int32_t index, int32_t count, const FrameInfo& frame, BorderRow borderRow, BandRow bandRow) {
    const Band band = SplitBand(index, count, frame.height);
    if (frame.width <= 0) return;
    const int32_t stride = frame.stride;
    const int32_t bottom = frame.height - 1;
    if (band.topRow) borderRow(RowOf(frame.current, 0, stride), RowOf(frame.scratch, 0, stride));
    if (band.bottomRow) borderRow(RowOf(frame.current, bottom, stride), RowOf(frame.scratch, bottom, stride));
    for (int32_t y = band.first; y <= band.last; ++y) {
        bandRow(BandRows{RowOf(frame.current, y - 1, stride), RowOf(frame.current, y, stride),
                         RowOf(frame.current, y + 1, stride), RowOf(frame.scratch, y, stride)});
    }
}

}  // namespace

#endif  // MORVINTA_ENGINE_BAND_WALK_H
