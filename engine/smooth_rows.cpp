// The reference smoothing kernel. Every faster kernel must match it bit for bit.
#include "band_rows.h"
#include "level_kernels.h"
#include "morvinta/engine/edge_test.h"

namespace morvinta::engine {
namespace {

// The centre weighs 4 x (256 - s) and each neighbour s, 1024 in all. Division
// truncates toward zero; only luma adds the rounding term.
YcPixel Blend(const YcPixel& c, const YcPixel& l, const YcPixel& r, const YcPixel& u, const YcPixel& d,
              int32_t strength) {
    const int32_t centre = 4 * (256 - strength);
    const int32_t y = (centre * c.y + strength * (l.y + r.y + u.y + d.y) + 512) / 1024;
    const int32_t cb = (centre * c.cb + strength * (l.cb + r.cb + u.cb + d.cb)) / 1024;
    const int32_t cr = (centre * c.cr + strength * (l.cr + r.cr + u.cr + d.cr)) / 1024;
    return YcPixel{static_cast<int16_t>(y), static_cast<int16_t>(cb), static_cast<int16_t>(cr)};
}

void SmoothRow(const BandRows& rows, int32_t width, const PassParams& p) {
    rows.out[0] = rows.row[0];
    if (width < 2) return;
    rows.out[width - 1] = rows.row[width - 1];
    for (int32_t x = 1; x < width - 1; ++x) {
        const YcPixel& c = rows.row[x];
        const YcPixel& l = rows.row[x - 1];
        const YcPixel& r = rows.row[x + 1];
        const YcPixel& u = rows.above[x];
        const YcPixel& d = rows.below[x];
        if (IsEdgePixel(l.y, r.y, u.y, d.y, c.y, p.thresholdA2, p.thresholdB2, p.angleFactor)) {
            rows.out[x] = Blend(c, l, r, u, d, p.strength);
        } else {
            rows.out[x] = c;
        }
    }
}

}  // namespace

void SmoothRowsScalar(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                      int32_t firstRow, int32_t lastRow, const PassParams& params) {
    if (width < 1) return;
    for (int32_t y = firstRow; y <= lastRow; ++y) SmoothRow(RowsAt(source, destination, stride, y), width, params);
}

}  // namespace morvinta::engine
