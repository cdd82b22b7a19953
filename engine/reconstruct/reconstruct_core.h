// The reconstruction's kernel, once for every level: the mask of edges, then
// the runs and shares (morvinta/engine/reconstruct.h). A level brings its own
// builder of the mask rows, the part that touches every pixel; the rest works
// only where there are edges, and is the same code in every level: each run
// is followed once, and hands each of its pixels its share.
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
    // The cell of P(u, v) if the mask holds it and those of P(u + 1, v) and
    // P(u, v + 1) too (Step and Side away); null if not.
    const uint8_t* Cells(int32_t u, int32_t v) const {
        const int32_t x = columns ? v : u;
        const int32_t row = (columns ? u : v) - masks->top;
        if (x < 0 || x + 1 >= masks->width || row < 0 || row + 1 >= masks->rows) return nullptr;
        return masks->bits + static_cast<size_t>(row) * static_cast<size_t>(masks->width) + static_cast<size_t>(x);
    }
    ptrdiff_t Step() const { return columns ? masks->width : 1; }
    ptrdiff_t Side() const { return columns ? 1 : masks->width; }
    // One past the last position u from which Cells reaches P(u + 1, v).
    int32_t CellsEnd() const { return columns ? masks->top + masks->rows - 1 : masks->width - 1; }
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

// A run between rows v and v + 1 as CoverOf reads it for one of its
// pixels: the positions before and after the pixel, and the two ends.
struct Run {
    int32_t left;    // positions before the pixel
    int32_t right;   // positions after it
    int32_t hl, hr;  // the ends, as EndOf gives them
};

// Whether the run between rows v and v + 1 goes on from position b to b + 1:
// both have the edge, and no crossing through both rows splits them.
inline bool Joined(const Axis& a, int32_t b, int32_t v) {
    return b >= 0 && b + 1 < a.length && a.Across(b, v) && a.Across(b + 1, v) && !(a.Along(b, v) && a.Along(b, v + 1));
}

// The last position of the run between rows v and v + 1 through u, which has
// the edge. Runs along a straight edge can be long: they are followed cell by
// cell where the mask holds every cell Joined reads, by Joined itself past
// that. The walk may go past the rows within the reach of the pixels that
// ask: where the mask ends (or a strip's sub-frame, whose last row has no
// edges below), it cuts the run short, but only a run that ends too far from
// those pixels for them to take a share, however long it really is.
inline int32_t RunLast(const Axis& a, int32_t u, int32_t v) {
    int32_t last = u;
    if (const uint8_t* cell = a.Cells(u, v)) {
        const uint8_t across = a.columns ? kEdgeRight : kEdgeBelow, along = a.columns ? kEdgeBelow : kEdgeRight;
        const ptrdiff_t step = a.Step(), side = a.Side();
        const int32_t end = a.CellsEnd() < a.length - 1 ? a.CellsEnd() : a.length - 1;
        while (last < end && (cell[0] & across) != 0 && (cell[step] & across) != 0 &&
               !((cell[0] & along) != 0 && (cell[side] & along) != 0)) {
            ++last;
            cell += step;
        }
    }
    while (Joined(a, last, v)) ++last;
    return last;
}

// The whole run between rows v and v + 1 that a sweep along it last met,
// followed once for all the pixels that ask it for their shares (a pixel
// may ask up to four runs, and a run of n pixels is asked n times).
//
// A pixel takes a share only if its run is a stair's: steps at both ends,
// each end within the reach of the pixel. An end beyond the reach is open. A
// run with an end that is no step (an L) is left alone: it is far more often
// a straight edge meeting a corner than the last step of a line. An end
// split off by a crossing through both rows is no step either (EndOf), so
// such runs take nothing however near their ends. Those rules leave the
// positions lowest to highest taking shares; none if highest < lowest.
struct RunCursor {
    int32_t first = 0, last = -1;  // the run's positions; a cursor that met none yet covers none
    int32_t lowest = 0, highest = -1;
    int32_t hl = 0, hr = 0;  // the ends, as EndOf gives them
};

// The run through position u, which has the edge. Followed back no further
// than one past the reach: a start further back leaves no position from u on
// within reach of it, so the cursor needs only the run's last position.
inline void FollowRun(const Axis& a, int32_t u, int32_t v, const ReconstructParams& p, RunCursor& run) {
    int32_t first = u;
    while (u - first <= p.reach && Joined(a, first - 1, v)) --first;
    const int32_t last = RunLast(a, u, v);
    run.first = first;
    run.last = last;
    run.lowest = last + 1;
    run.highest = last;
    if (u - first > p.reach) return;
    const int32_t lowest = last - p.reach > first ? last - p.reach : first;
    const int32_t highest = first + p.reach < last ? first + p.reach : last;
    if (highest < lowest) return;
    run.hl = EndOf(a, first, first - 1, v, p);
    if (run.hl == 0) return;
    run.hr = EndOf(a, last, last + 1, v, p);
    if (run.hr == 0) return;
    run.lowest = lowest;
    run.highest = highest;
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
// P(u, v) gives P(u, v + 1) (side -1), through the stair between them: u
// has the edge, and the cursor has been asked of this run boundary (v) at
// positions before u only.
inline int32_t ShareAt(const Axis& a, int32_t u, int32_t v, int32_t side, const ReconstructParams& p,
                       RunCursor& run) {
    if (u > run.last) FollowRun(a, u, v, p, run);
    if (u < run.lowest || u > run.highest) return 0;
    return CoverOf(Run{u - run.first, run.last - u, run.hl, run.hr}, side) * p.strength / 256;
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
// kEdgeBelow where it and the one below (if `below`) do.
inline void ScalarMaskRow(const YcPixel* row, const YcPixel* below, int32_t width, int32_t threshold, uint8_t* out) {
    for (int32_t x = 0; x + 1 < width; ++x) out[x] = Differ(row[x], row[x + 1], threshold) ? kEdgeRight : 0;
    out[width - 1] = 0;
    if (below == nullptr) return;
    for (int32_t x = 0; x < width; ++x) {
        out[x] = static_cast<uint8_t>(out[x] | (Differ(row[x], below[x], threshold) ? kEdgeBelow : 0));
    }
}

// A level's builder of the mask's rows, frame rows top to bottom, each
// written whole: the part that touches every pixel. `planes` is room for 6 x
// width words (and 64 bytes) that a vector builder may use, so that it can
// keep a row it has read for the next one.
using MaskRowsFn = void (*)(const YcPixel* source, int32_t stride, int32_t width, int32_t height, int32_t top,
                            int32_t bottom, int32_t threshold, uint8_t* bits, int16_t* planes);

inline void ScalarMaskRows(const YcPixel* source, int32_t stride, int32_t width, int32_t height, int32_t top,
                           int32_t bottom, int32_t threshold, uint8_t* bits, int16_t*) {
    for (int32_t y = top; y <= bottom; ++y) {
        const YcPixel* row = source + static_cast<ptrdiff_t>(y) * stride;
        ScalarMaskRow(row, y + 1 < height ? row + stride : nullptr, width, threshold,
                      bits + static_cast<size_t>(y - top) * static_cast<size_t>(width));
    }
}

// What one call works in, taken in one block: the mask, a row of none for the
// row above its first, a cursor for each column boundary's runs and the
// builders' planes.
struct Workspace {
    void* block;
    uint8_t* bits;
    const uint8_t* none;
    RunCursor* columnRuns;
    int16_t* planes;
};

inline bool TakeWorkspace(int32_t width, int32_t maskRows, Workspace& w) {
    const size_t cells = static_cast<size_t>(maskRows + 1) * static_cast<size_t>(width);
    const size_t cursorsAt = (cells + 63) / 64 * 64;
    const size_t planesAt = cursorsAt + static_cast<size_t>(width) * sizeof(RunCursor);
    w.block = std::malloc(planesAt + static_cast<size_t>(width) * 6 * sizeof(int16_t) + 64);
    if (w.block == nullptr) return false;
    uint8_t* const base = static_cast<uint8_t*>(w.block);
    w.bits = base;
    uint8_t* const none = base + static_cast<size_t>(maskRows) * static_cast<size_t>(width);
    std::memset(none, 0, static_cast<size_t>(width));
    w.none = none;
    w.columnRuns = reinterpret_cast<RunCursor*>(base + cursorsAt);
    for (int32_t x = 0; x < width; ++x) w.columnRuns[x] = RunCursor{};
    w.planes = reinterpret_cast<int16_t*>(base + planesAt);
    return true;
}

// Most of a picture has no edge, and is left as it came this many pixels at
// a time.
constexpr int32_t kSkipped = 16;

// Whether any of the kSkipped pixels from x has an edge on any side.
inline bool EdgesNear(const uint8_t* here, const uint8_t* over, int32_t x) {
    uint64_t here0 = 0, here1 = 0, over0 = 0, over1 = 0;
    std::memcpy(&here0, here + x, 8);
    std::memcpy(&here1, here + x + 8, 8);
    std::memcpy(&over0, over + x, 8);
    std::memcpy(&over1, over + x + 8, 8);
    const bool fromLeft = x > 0 && (here[x - 1] & kEdgeRight) != 0;
    return fromLeft || (here0 | here1 | ((over0 | over1) & (0x0101010101010101u * kEdgeBelow))) != 0;
}

// Of the `count` pixels from x (at most 32), those with an edge on some side,
// a bit each: where edges are, they come and go from pixel to pixel, and a
// branch on each would be guessed wrong as often as not.
inline uint32_t PixelsWithEdges(const uint8_t* here, const uint8_t* over, int32_t x, int32_t count) {
    uint32_t with = 0;
    uint32_t before = x > 0 ? here[x - 1] : 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t cell = here[x + i];
        const uint32_t sides = cell | (over[x + i] & kEdgeBelow) | (before & kEdgeRight);
        with |= static_cast<uint32_t>(sides != 0) << i;
        before = cell;
    }
    return with;
}

inline int32_t LowestBit(uint32_t bits) { return __builtin_ctz(bits); }

// One row of a call: its pixels, its edges and those of the row above, read
// straight, and the cursors of the runs it asks for shares: one for the row
// boundary above, one for the one below, and those of each column boundary,
// carried down the rows.
struct RowView {
    const Axis& rows;
    const Axis& columns;
    const YcPixel* in;
    YcPixel* out;  // holds the row as it came (or black, for the preview)
    const uint8_t* here;
    const uint8_t* over;
    int32_t y;
    RunCursor above, below;
    RunCursor* columnRuns;
};

// Pixel x of the row, which has an edge on some side, into `out`.
inline void ReconstructPixel(RowView& row, int32_t x, int32_t width, int32_t height, int32_t stride,
                             const ReconstructParams& params) {
    const YcPixel* const in = row.in;
    const int32_t y = row.y;
    const bool up = (row.over[x] & kEdgeBelow) != 0, down = (row.here[x] & kEdgeBelow) != 0;
    const bool left = x > 0 && (row.here[x - 1] & kEdgeRight) != 0, right = (row.here[x] & kEdgeRight) != 0;
    const YcPixel& own = in[x];
    // Of the stairs above and below, and of those left and right, the pixel
    // takes from the one that gives it more.
    const int32_t fromAbove = up ? ShareAt(row.rows, x, y - 1, -1, params, row.above) : 0;
    const int32_t fromBelow = down ? ShareAt(row.rows, x, y, 1, params, row.below) : 0;
    const int32_t fromLeft = left ? ShareAt(row.columns, y, x - 1, -1, params, row.columnRuns[x - 1]) : 0;
    const int32_t fromRight = right ? ShareAt(row.columns, y, x, 1, params, row.columnRuns[x]) : 0;
    const int32_t wv = fromAbove > fromBelow ? fromAbove : fromBelow;
    const int32_t wh = fromLeft > fromRight ? fromLeft : fromRight;
    // No stair: a pixel with edges on two sides or more is part of a thin
    // feature, a diagonal line or a corner, whose point sample stands for
    // less of it than the pixel shows; it goes part of the way to its
    // neighbours' mean. A line along a row or a column (edges on two
    // opposite sides only) is kept as it is.
    const int32_t sides = (up ? 1 : 0) + (down ? 1 : 0) + (left ? 1 : 0) + (right ? 1 : 0);
    const bool straight = sides == 2 && ((up && down) || (left && right));
    const bool thin = wv + wh == 0 && sides >= 2 && !straight && x > 0 && x + 1 < width && y > 0 && y + 1 < height;
    if (params.preview) {
        if (wv + wh > 0 || thin) row.out[x] = YcPixel{4096, 0, 0};
        return;
    }
    if (thin) {
        const YcPixel& n = in[x - stride];
        const YcPixel& s = in[x + stride];
        const YcPixel& w = in[x - 1];
        const YcPixel& e = in[x + 1];
        row.out[x] = YcPixel{TowardsMean(own.y, n.y, s.y, w.y, e.y, params.thin),
                             TowardsMean(own.cb, n.cb, s.cb, w.cb, e.cb, params.thin),
                             TowardsMean(own.cr, n.cr, s.cr, w.cr, e.cr, params.thin)};
        return;
    }
    if (wv + wh == 0) return;
    const YcPixel& vn = wv == 0 ? own : (fromAbove > fromBelow ? in[x - stride] : in[x + stride]);
    const YcPixel& hn = wh == 0 ? own : (fromLeft > fromRight ? in[x - 1] : in[x + 1]);
    row.out[x] = YcPixel{Blend(own.y, wv, vn.y, wh, hn.y), Blend(own.cb, wv, vn.cb, wh, hn.cb),
                         Blend(own.cr, wv, vn.cr, wh, hn.cr)};
}

// The row's pixels that have an edge, block by block.
inline void ReconstructRow(RowView& row, int32_t width, int32_t height, int32_t stride,
                           const ReconstructParams& params) {
    for (int32_t block = 0; block < width; block += kSkipped) {
        const int32_t count = width - block < kSkipped ? width - block : kSkipped;
        if (count == kSkipped && !EdgesNear(row.here, row.over, block)) continue;
        for (uint32_t with = PixelsWithEdges(row.here, row.over, block, count); with != 0; with &= with - 1) {
            ReconstructPixel(row, block + LowestBit(with), width, height, stride, params);
        }
    }
}

template <MaskRowsFn BuildRows>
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
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(YcPixel);
    Workspace work;
    DetailRing ring;
    const bool ready = TakeWorkspace(width, bottom - top + 1, work);
    if (!ready || (detail && !ring.Open(width))) {
        // No room: the frame as it came, which every level does alike.
        for (int32_t y = firstRow; y <= lastRow; ++y) {
            std::memcpy(destination + static_cast<ptrdiff_t>(y) * stride, source + static_cast<ptrdiff_t>(y) * stride,
                        rowBytes);
        }
        if (ready) std::free(work.block);
        return;
    }
    BuildRows(source, stride, width, height, top, bottom, params.threshold, work.bits, work.planes);
    const Masks masks{work.bits, top, bottom - top + 1, width};
    const Axis rows{&masks, source, stride, false, width, height};
    const Axis columns{&masks, source, stride, true, height, width};
    // The stairs go straight out; with the detail step, those of the rows
    // next to the band into the ring.
    auto stairsOut = [&](int32_t y) -> YcPixel* {
        if (y < firstRow) return ring.Beyond(false);
        if (y > lastRow) return ring.Beyond(true);
        return destination + static_cast<ptrdiff_t>(y) * stride;
    };
    // Row y's blend, once the stairs of the row below it are there; then the
    // row above it, which no blend reads any more, takes its changes.
    auto detailRow = [&](int32_t y) {
        DetailRowChanges(source, stride, width, height, y, ring, params, stairsOut(y > 0 ? y - 1 : 0), stairsOut(y),
                         stairsOut(y + 1 < height ? y + 1 : y));
        if (y > firstRow) ring.Apply(y - 1, stairsOut(y - 1));
    };
    for (int32_t y = stairFirst; y <= stairLast; ++y) {
        const YcPixel* in = source + static_cast<ptrdiff_t>(y) * stride;
        YcPixel* out = stairsOut(y);
        if (params.preview) {
            std::memset(out, 0, rowBytes);
        } else {
            std::memcpy(out, in, rowBytes);
        }
        const uint8_t* here = work.bits + static_cast<size_t>(y - top) * static_cast<size_t>(width);
        const uint8_t* over = y > top ? here - width : work.none;
        RowView row{rows, columns, in, out, here, over, y, RunCursor{}, RunCursor{}, work.columnRuns};
        ReconstructRow(row, width, height, stride, params);
        if (detail && y > firstRow) detailRow(y - 1);
    }
    if (detail) {
        // The band's last row, when the frame ends there.
        if (stairLast == lastRow) detailRow(lastRow);
        ring.Apply(lastRow, stairsOut(lastRow));
    }
    std::free(work.block);
}

}  // namespace

#endif  // MORVINTA_ENGINE_RECONSTRUCT_CORE_H
