// The reference smoothing pass. Every faster kernel must match it bit for bit.
#include <cstring>

#include "band_params.h"
#include "band_split.h"
#include "morvinta/engine.h"

namespace {

// The centre weighs 4 x (256 - s) and each neighbour s, 1024 in all. Division
// truncates toward zero; only luma adds the rounding term.
YcPixel Blend(const YcPixel& c, const YcPixel& l, const YcPixel& r, const YcPixel& u, const YcPixel& d,
              int32_t strength) {
    // At strength 256 the centre drops out and the result is the mean of the four neighbours; at 0
    // they have no weight.
    const int32_t centre = 4 * (256 - strength);
    // With strength 128, centre 100 and a neighbour sum of 407, the weighted sum is 103296, or
    // 100.875; adding 512 makes the result 101 instead of 100.
    const int32_t y = (centre * c.y + strength * (l.y + r.y + u.y + d.y) + 512) / 1024;
    // Keep the division: -3200 / 1024 gives -3, while an arithmetic right shift by 10 would give
    // -4.
    const int32_t cb = (centre * c.cb + strength * (l.cb + r.cb + u.cb + d.cb)) / 1024;
    const int32_t cr = (centre * c.cr + strength * (l.cr + r.cr + u.cr + d.cr)) / 1024;
    return YcPixel{static_cast<int16_t>(y), static_cast<int16_t>(cb), static_cast<int16_t>(cr)};
}

void CopyRow(const YcPixel* from, YcPixel* to, int32_t width) {
    std::memcpy(to, from, static_cast<size_t>(width) * sizeof(YcPixel));
}

void SmoothRow(const YcPixel* above, const YcPixel* row, const YcPixel* below, YcPixel* out, int32_t width,
               const BandParams& p) {
    // Border pixels lack a side neighbour, so they pass through unchanged. At width 1 this is the
    // whole row.
    out[0] = row[0];
    if (width < 2) return;
    out[width - 1] = row[width - 1];
    for (int32_t x = 1; x < width - 1; ++x) {
        const YcPixel& c = row[x];
        const YcPixel& l = row[x - 1];
        const YcPixel& r = row[x + 1];
        const YcPixel& u = above[x];
        const YcPixel& d = below[x];
        if (IsEdgePixel(l.y, r.y, u.y, d.y, c.y, p.thresholdA2, p.thresholdB2, p.angleFactor)) {
            out[x] = Blend(c, l, r, u, d, p.strength);
        } else {
            out[x] = c;
        }
    }
}

}  // namespace

int32_t MORVINTA_CDECL SmoothBand(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame) {
    const Band band = SplitBand(index, count, frame->height);
    const int32_t width = frame->width;
    // SmoothRow touches pixel 0 without a check, and a negative width would become a huge size in
    // CopyRow.
    if (width <= 0) return 1;
    const BandParams params = ReadBandParams(handle);
    YcPixel* const current = frame->current;
    YcPixel* const scratch = frame->scratch;
    const int32_t stride = frame->stride;
    const int32_t bottom = frame->height - 1;

    // The outer rows are copied, not skipped, because the driver makes scratch the current image
    // after the run.
    if (band.topRow) CopyRow(RowOf(current, 0, stride), RowOf(scratch, 0, stride), width);
    if (band.bottomRow) CopyRow(RowOf(current, bottom, stride), RowOf(scratch, bottom, stride), width);
    // Neighbours come from current, never from rows already smoothed into scratch, so the result
    // does not depend on how the frame is split or in which order bands run.
    for (int32_t y = band.first; y <= band.last; ++y) {
        SmoothRow(RowOf(current, y - 1, stride), RowOf(current, y, stride), RowOf(current, y + 1, stride),
                  RowOf(scratch, y, stride), width, params);
    }
    return 1;
}
