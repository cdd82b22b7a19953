// Pixel-by-pixel interiors for rows too narrow to hold one vector block.
// Only the vector workers use these; the reference workers keep their own.
#ifndef MORVINTA_ENGINE_NARROW_ROWS_H
#define MORVINTA_ENGINE_NARROW_ROWS_H

#include <cstdint>

#include "band_params.h"
#include "band_walk.h"
#include "morvinta/engine.h"

// Internal linkage throughout, for the reason given in band_split.h.
namespace {

inline bool EdgeAt(const BandRows& rows, int32_t x, const BandParams& p) {
    return IsEdgePixel(rows.row[x - 1].y, rows.row[x + 1].y, rows.above[x].y, rows.below[x].y, rows.row[x].y,
                       p.thresholdA2, p.thresholdB2, p.angleFactor);
}

// The centre weighs 4 x (256 - s) and each neighbour s; division truncates
// toward zero and only luma is rounded.
inline int16_t BlendChannel(int32_t centre, int32_t neighbours, int32_t strength, int32_t rounding) {
    return static_cast<int16_t>((4 * (256 - strength) * centre + strength * neighbours + rounding) / 1024);
}

// Interior pixels from..to - 1 of a smoothing row.
inline void SmoothPixelsOneByOne(const BandRows& rows, int32_t from, int32_t to, const BandParams& p) {
    for (int32_t x = from; x < to; ++x) {
        const YcPixel& c = rows.row[x];
        if (!EdgeAt(rows, x, p)) {
            rows.out[x] = c;
            continue;
        }
        const YcPixel& l = rows.row[x - 1];
        const YcPixel& r = rows.row[x + 1];
        const YcPixel& u = rows.above[x];
        const YcPixel& d = rows.below[x];
        rows.out[x] = YcPixel{BlendChannel(c.y, l.y + r.y + u.y + d.y, p.strength, 512),
                              BlendChannel(c.cb, l.cb + r.cb + u.cb + d.cb, p.strength, 0),
                              BlendChannel(c.cr, l.cr + r.cr + u.cr + d.cr, p.strength, 0)};
    }
}

// Interior pixels from..to - 1 of a preview row.
inline void PreviewPixelsOneByOne(const BandRows& rows, int32_t from, int32_t to, const BandParams& p) {
    for (int32_t x = from; x < to; ++x) {
        rows.out[x] = EdgeAt(rows, x, p) ? YcPixel{4096, 0, 0} : YcPixel{0, 0, 0};
    }
}

}  // namespace

#endif  // MORVINTA_ENGINE_NARROW_ROWS_H
