// The reconstruction's kernel, once for every level: the mask of edges, then
// the runs and shares (morvinta/engine/reconstruct.h). A level brings its own
// builder of a mask row, the part that touches every pixel; the rest works
// only where there are edges, and is the same code in every level.
#ifndef MORVINTA_ENGINE_RECONSTRUCT_CORE_H
#define MORVINTA_ENGINE_RECONSTRUCT_CORE_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "colour_distance.h"
#include "detail_core.h"
#include "morvinta/engine/frame.h"

// Internal linkage throughout: the vector levels include this under their own
// instruction-set flags (see engine/band_rows.h).
namespace {

using morvinta::engine::ReconstructParams;
using morvinta::engine::StairRowReach;
using morvinta::engine::YcPixel;

constexpr uint8_t kEdgeBelow = 1;  // the pixel and the one below it differ
constexpr uint8_t kEdgeRight = 2;  // the pixel and the one on its right differ

// The edges of the rows a call reads.
struct Masks {
    uint8_t* bits;
    int32_t top;   // the frame row of the mask's first row
    int32_t rows;  // rows held
    int32_t width;
};

// The mask walked along the rows (a run lies between rows v and v + 1, u the
// column) or along the columns (between columns v and v + 1, u the row).
struct Axis {
    const Masks* masks;
    const YcPixel* source;
    int32_t stride;
    bool columns;
    int32_t length;  // positions along a run: the width, or the height
    int32_t across;  // the height, or the width

    uint8_t At(int32_t u, int32_t v) const {
        const int32_t x = columns ? v : u;
        const int32_t row = (columns ? u : v) - masks->top;
        if (x < 0 || x >= masks->width || row < 0 || row >= masks->rows) return 0;
        return masks->bits[static_cast<size_t>(row) * static_cast<size_t>(masks->width) + static_cast<size_t>(x)];
    }
    // The edge between P(u, v) and P(u, v + 1): part of a run.
    bool Across(int32_t u, int32_t v) const { return (At(u, v) & (columns ? kEdgeRight : kEdgeBelow)) != 0; }
    // The edge between P(u, v) and P(u + 1, v): one that crosses a run.
    bool Along(int32_t u, int32_t v) const { return (At(u, v) & (columns ? kEdgeBelow : kEdgeRight)) != 0; }
    const YcPixel& Pixel(int32_t u, int32_t v) const {
        const int32_t x = columns ? v : u;
        const int32_t y = columns ? u : v;
        return source[static_cast<ptrdiff_t>(y) * stride + x];
    }
};


// How the run between rows v and v + 1 ends where `inside` is its last
// position and `beyond` the next: +1 for a step into row v, -1 for one into
// row v + 1, 0 for none. A crossing is a step of a stair only if the outline
// goes on beyond it, along the far side of the row it steps into (a corner's
// outline turns away instead), and if the pixel beyond it has the colour of
// the run's far side, as a point-sampled step has and an anti-aliased one
// has not.
inline int32_t EndOf(const Axis& a, int32_t inside, int32_t beyond, int32_t v, const ReconstructParams& p) {
    if (beyond < 0 || beyond >= a.length) return 0;
    const int32_t boundary = inside < beyond ? inside : beyond;
    const bool upper = a.Along(boundary, v);
    const bool lower = a.Along(boundary, v + 1);
    if (upper == lower) return 0;  // no step, or a crossing right through
    const int32_t stepRow = upper ? v : v + 1;
    const int32_t farRow = upper ? v + 1 : v;
    const int32_t outerEdge = upper ? v - 1 : v + 1;  // the boundary on the step row's far side
    if (outerEdge < 0 || outerEdge >= a.across - 1 || !a.Across(beyond, outerEdge)) return 0;
    const int32_t mismatch = DistanceOf(a.Pixel(beyond, stepRow), a.Pixel(inside, farRow));
    const int32_t step = DistanceOf(a.Pixel(inside, v), a.Pixel(inside, v + 1));
    if (16 * mismatch > p.match * step) return 0;
    return upper ? 1 : -1;
}

// The run between rows v and v + 1 through position u, followed both ways up
// to the reach (a crossing through both rows splits it), with its two ends.
struct Run {
    int32_t left;    // positions before u
    int32_t right;   // positions after u
    int32_t hl, hr;  // the ends, as EndOf gives them
};

// Whether the run through u is a stair's: steps at both ends. An end the
// reach did not find is open, and a run with an end that is no step (an L)
// is left alone: it is far more often a straight edge meeting a corner than
// the last step of a line.
inline bool StairAt(const Axis& a, int32_t u, int32_t v, const ReconstructParams& p, Run& run) {
    int32_t left = 0;
    while (left < p.reach && u - left - 1 >= 0 && a.Across(u - left - 1, v) &&
           !(a.Along(u - left - 1, v) && a.Along(u - left - 1, v + 1))) {
        ++left;
    }
    int32_t right = 0;
    while (right < p.reach && u + right + 1 < a.length && a.Across(u + right + 1, v) &&
           !(a.Along(u + right, v) && a.Along(u + right, v + 1))) {
        ++right;
    }
    if (left == p.reach && u - left - 1 >= 0 && a.Across(u - left - 1, v)) return false;
    if (right == p.reach && u + right + 1 < a.length && a.Across(u + right + 1, v)) return false;
    run.left = left;
    run.right = right;
    run.hl = EndOf(a, u - left, u - left - 1, v, p);
    if (run.hl == 0) return false;
    run.hr = EndOf(a, u + right, u + right + 1, v, p);
    return run.hr != 0;
}

// The area, in 256ths of the pixel, that the run's line covers on the side
// `side` (+1: the pixel in row v, which takes of row v + 1; -1: the pixel in
// row v + 1). The line runs from half a pixel into the row of one end's step
// to half a pixel into the other's (a Z), or from both ends down to the
// middle of the run (a U); the pixel spans [left, left + 1] of [0, length].
inline int32_t CoverOf(const Run& run, int32_t side) {
    const int32_t length = run.left + run.right + 1;
    const int32_t i = run.left;
    if (run.hl == run.hr) {
        if (run.hl != side) return 0;
        // Across the middle, the two halves of a V: a quarter each.
        if (length - 2 * i == 1) return 64 / length;
        return 64 * (Abs(length - 2 * i) + Abs(length - 2 * i - 2)) / length;
    }
    // Heights at the pixel's two sides on `side`, in 256ths of half a pixel
    // times 2 / length.
    const int32_t g0 = side * (run.hl * (length - i) + run.hr * i);
    const int32_t g1 = side * (run.hl * (length - i - 1) + run.hr * (i + 1));
    if (g0 >= 0 && g1 >= 0) return 64 * (g0 + g1) / length;
    if (g0 <= 0 && g1 <= 0) return 0;
    // The line crosses the run within the pixel: the triangle on `side`.
    const int32_t high = g0 > 0 ? g0 : g1;
    return 64 * high * high / (length * Abs(g0 - g1));
}

// The share, in 256ths, that P(u, v + 1) gives P(u, v) (side +1), or that
// P(u, v) gives P(u, v + 1) (side -1), through the stair between them.
inline int32_t ShareAt(const Axis& a, int32_t u, int32_t v, int32_t side, const ReconstructParams& p) {
    if (v < 0 || v >= a.across - 1 || !a.Across(u, v)) return 0;
    Run run;
    if (!StairAt(a, u, v, p, run)) return 0;
    return CoverOf(run, side) * p.strength / 256;
}

inline int16_t Blend(int32_t own, int32_t towardsA, int32_t a, int32_t towardsB, int32_t b) {
    return static_cast<int16_t>((own * 256 + towardsA * (a - own) + towardsB * (b - own) + 128) >> 8);
}

// own + thin / 256 of the way to the mean of the four neighbours.
inline int16_t TowardsMean(int32_t own, int32_t n, int32_t s, int32_t w, int32_t e, int32_t thin) {
    return static_cast<int16_t>((own * 1024 + thin * (n + s + w + e - 4 * own) + 512) >> 10);
}

// Whether two pixels are at least `threshold` apart. Most neighbours in a
// picture are close: |dY| + 2 |dCb| + 2 |dCr| + 1 bounds the distance from
// above (the factors are below 2, and each shift's floor adds at most 1), so
// they are told apart without the products.
inline bool Differ(const YcPixel& a, const YcPixel& b, int32_t threshold) {
    const int32_t bound = Abs(a.y - b.y) + 2 * Abs(a.cb - b.cb) + 2 * Abs(a.cr - b.cr) + 1;
    return bound >= threshold && DistanceOf(a, b) >= threshold;
}

// One row of the mask: kEdgeRight where a pixel and the next differ,
// kEdgeBelow where it and the one below (if `below`) do. `planes` is room
// for 6 x width words that a vector builder may use.
using MaskRowFn = void (*)(const YcPixel* row, const YcPixel* below, int32_t width, int32_t threshold, uint8_t* out,
                           int16_t* planes);

inline void ScalarMaskRow(const YcPixel* row, const YcPixel* below, int32_t width, int32_t threshold, uint8_t* out,
                          int16_t*) {
    for (int32_t x = 0; x + 1 < width; ++x) out[x] = Differ(row[x], row[x + 1], threshold) ? kEdgeRight : 0;
    out[width - 1] = 0;
    if (below == nullptr) return;
    for (int32_t x = 0; x < width; ++x) {
        out[x] = static_cast<uint8_t>(out[x] | (Differ(row[x], below[x], threshold) ? kEdgeBelow : 0));
    }
}

// The stairs of one row, `y`, into `out`: the mask's rows `here` (the row's)
// and `over` (the row above's, or a row of none).
inline void StairRow(const YcPixel* source, int32_t stride, int32_t width, int32_t height, int32_t y, const uint8_t* here,
              const uint8_t* over, const Axis& rows, const Axis& columns, const ReconstructParams& params,
              YcPixel* out) {
    const YcPixel* in = source + static_cast<ptrdiff_t>(y) * stride;
    for (int32_t x = 0; x < width; ++x) {
        // Most of a picture has no edge: 8 pixels at once where none of
        // them has one on any side.
        if (x + 8 <= width && (x == 0 || (here[x - 1] & kEdgeRight) == 0)) {
            uint64_t edgesHere = 0, edgesOver = 0;
            std::memcpy(&edgesHere, here + x, 8);
            std::memcpy(&edgesOver, over + x, 8);
            if ((edgesHere | edgesOver) == 0) {
                if (params.preview) {
                    std::memset(out + x, 0, 8 * sizeof(YcPixel));
                } else {
                    std::memcpy(out + x, in + x, 8 * sizeof(YcPixel));
                }
                x += 7;
                continue;
            }
        }
        const YcPixel& own = in[x];
        const bool up = (over[x] & kEdgeBelow) != 0, down = (here[x] & kEdgeBelow) != 0;
        const bool left = x > 0 && (here[x - 1] & kEdgeRight) != 0, right = (here[x] & kEdgeRight) != 0;
        if (!(up || down || left || right)) {
            out[x] = params.preview ? YcPixel{0, 0, 0} : own;
            continue;
        }
        // Of the stairs above and below, and of those left and right, the
        // pixel takes from the one that gives it more.
        const int32_t fromAbove = up ? ShareAt(rows, x, y - 1, -1, params) : 0;
        const int32_t fromBelow = down ? ShareAt(rows, x, y, 1, params) : 0;
        const int32_t fromLeft = left ? ShareAt(columns, y, x - 1, -1, params) : 0;
        const int32_t fromRight = right ? ShareAt(columns, y, x, 1, params) : 0;
        const int32_t wv = fromAbove > fromBelow ? fromAbove : fromBelow;
        const int32_t wh = fromLeft > fromRight ? fromLeft : fromRight;
        // No stair: a pixel with edges on two sides or more is part of a
        // thin feature, a diagonal line or a corner, whose point sample
        // stands for less of it than the pixel shows; it goes part of
        // the way to its neighbours' mean. A line along a row or a column
        // (edges on two opposite sides only) is kept as it is.
        const int32_t sides = (up ? 1 : 0) + (down ? 1 : 0) + (left ? 1 : 0) + (right ? 1 : 0);
        const bool straight = sides == 2 && ((up && down) || (left && right));
        const bool thin = wv + wh == 0 && sides >= 2 && !straight && x > 0 && x + 1 < width && y > 0 &&
                          y + 1 < height;
        if (params.preview) {
            out[x] = wv + wh > 0 || thin ? YcPixel{4096, 0, 0} : YcPixel{0, 0, 0};
            continue;
        }
        if (thin) {
            const YcPixel& n = in[x - stride];
            const YcPixel& s = in[x + stride];
            const YcPixel& w = in[x - 1];
            const YcPixel& e = in[x + 1];
            out[x] = YcPixel{TowardsMean(own.y, n.y, s.y, w.y, e.y, params.thin),
                             TowardsMean(own.cb, n.cb, s.cb, w.cb, e.cb, params.thin),
                             TowardsMean(own.cr, n.cr, s.cr, w.cr, e.cr, params.thin)};
            continue;
        }
        if (wv + wh == 0) {
            out[x] = own;
            continue;
        }
        const YcPixel& vn = wv == 0 ? own : (fromAbove > fromBelow ? in[x - stride] : in[x + stride]);
        const YcPixel& hn = wh == 0 ? own : (fromLeft > fromRight ? in[x - 1] : in[x + 1]);
        out[x] = YcPixel{Blend(own.y, wv, vn.y, wh, hn.y), Blend(own.cb, wv, vn.cb, wh, hn.cb),
                         Blend(own.cr, wv, vn.cr, wh, hn.cr)};
    }
}

template <MaskRowFn BuildRow>
void ReconstructRows(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width, int32_t height,
                     int32_t firstRow, int32_t lastRow, const ReconstructParams& params) {
    if (width < 1 || height < 1 || firstRow > lastRow) return;
    const bool detail = params.detail > 0;
    // With the detail step, the stairs of the rows next to the band too: its
    // blend reads them.
    const int32_t stairFirst = detail && firstRow > 0 ? firstRow - 1 : firstRow;
    const int32_t stairLast = detail && lastRow + 1 < height ? lastRow + 1 : lastRow;
    const int32_t reach = StairRowReach(params);
    const int32_t top = stairFirst - reach > 0 ? stairFirst - reach : 0;
    const int32_t bottom = stairLast + reach < height - 1 ? stairLast + reach : height - 1;
    const size_t w = static_cast<size_t>(width);
    // The mask, a row of none for the row above the first, room for the row
    // builders' planes and, for the detail step, three rows of stairs and
    // the gate's rows of sums.
    const size_t cells = static_cast<size_t>(bottom - top + 2) * w;
    uint8_t* const bits = static_cast<uint8_t*>(std::calloc(cells, 1));
    int16_t* const planes = static_cast<int16_t*>(std::malloc(w * 6 * sizeof(int16_t) + 64));
    DetailRing ring;
    if (bits == nullptr || planes == nullptr || (detail && !ring.Open(width))) {
        // No room: the frame as it came, which every level does alike.
        for (int32_t y = firstRow; y <= lastRow; ++y) {
            std::memcpy(destination + static_cast<ptrdiff_t>(y) * stride, source + static_cast<ptrdiff_t>(y) * stride,
                        w * sizeof(YcPixel));
        }
        std::free(bits);
        std::free(planes);
        return;
    }
    const uint8_t* const none = bits + static_cast<size_t>(bottom - top + 1) * w;
    Masks masks{bits, top, bottom - top + 1, width};
    for (int32_t y = top; y <= bottom; ++y) {
        const YcPixel* row = source + static_cast<ptrdiff_t>(y) * stride;
        BuildRow(row, y + 1 < height ? row + stride : nullptr, width, params.threshold,
                 bits + static_cast<size_t>(y - top) * w, planes);
    }
    const Axis rows{&masks, source, stride, false, width, height};
    const Axis columns{&masks, source, stride, true, height, width};
    auto stairs = [&](int32_t y, YcPixel* out) {
        // This row's edges and those of the row above, read straight.
        const uint8_t* here = bits + static_cast<size_t>(y - top) * w;
        const uint8_t* over = y > top ? here - width : none;
        StairRow(source, stride, width, height, y, here, over, rows, columns, params, out);
    };
    if (!detail) {
        for (int32_t y = firstRow; y <= lastRow; ++y) stairs(y, destination + static_cast<ptrdiff_t>(y) * stride);
    } else {
        for (int32_t y = stairFirst; y <= stairLast; ++y) {
            stairs(y, ring.Stairs(y));
            if (y > firstRow) DetailRowOut(source, stride, width, height, y - 1, ring, params, destination);
        }
        // The band's last row, when the frame ends there.
        if (stairLast == lastRow) DetailRowOut(source, stride, width, height, lastRow, ring, params, destination);
    }
    std::free(bits);
    std::free(planes);
}

}  // namespace

#endif  // MORVINTA_ENGINE_RECONSTRUCT_CORE_H
