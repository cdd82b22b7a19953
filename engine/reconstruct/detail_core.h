// The reconstruction's second step, once for every level: fine detail that
// a point-sampled picture shows as noise is softened where the picture says
// it is aliased. A level brings its own builder of a row of sums, the part
// that touches every pixel; the gate and the blend are the same code in
// every level (morvinta/engine/reconstruct.h says what the step does).
#ifndef MORVINTA_ENGINE_DETAIL_CORE_H
#define MORVINTA_ENGINE_DETAIL_CORE_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "colour_distance.h"
#include "morvinta/engine/frame.h"

// Internal linkage, as in reconstruct_core.h.
namespace {

using morvinta::engine::ReconstructParams;
using morvinta::engine::YcPixel;

// The window of the gate's sums is (2 kDetailRadius + 1) pixels square.
constexpr int32_t kDetailRadius = 4;
constexpr int32_t kDetailWindow = 2 * kDetailRadius + 1;
constexpr int32_t kDetailArea = kDetailWindow * kDetailWindow;
static_assert(kDetailRadius + 1 == morvinta::engine::kDetailReach, "the gate reads its window and their neighbours");
// Below this sum of Laplacians over the window (a mean of 20 8-bit levels a
// pixel, on the 0-4096 scale) the detail is faint enough to be the
// picture's own grain; the weight then rises to full over as much again.
constexpr int32_t kDetailFloor = 20 * 16 * kDetailArea;
// Where the picture is band-limited, as an optical picture is, the Laplacian
// stays below the gradient: a sharp step gives as much of one as of the
// other, and noise from point sampling about 1.6 times as much. The gate
// opens above 1.05 (269 / 256) and is full 1.0 above that.
constexpr int32_t kDetailRatioFloor = 269;
// Added to the gradients' sum, about one 8-bit level a pixel, so that a
// nearly flat window reads as flat and not as noise.
constexpr int32_t kDetailGradientBias = 16 * kDetailArea;

// Clamped to the frame: beyond its edges the nearest pixel stands.
inline int32_t ClampIndex(int32_t i, int32_t size) { return i < 0 ? 0 : (i >= size ? size - 1 : i); }

// The gate reads Y on the 0-4096 scale; a word beyond it (which no picture
// converted from samples has) counts as the scale's nearer end. So every
// measure and sum of three below fits 16 bits, and the vectors take twice
// as many pixels at a time.
constexpr int32_t kDetailTop = 4096;

// A row's Y as a plane with one clamped pixel beyond each end: Y(x) at x + 1.
// Taken out of the pixels first and held to the scale after, as two loops:
// each vectorizes on its own where the two in one do not.
inline void YPlaneOf(const YcPixel* row, int32_t width, uint16_t* __restrict plane) {
    const int16_t* words = reinterpret_cast<const int16_t*>(row);  // y, cb, cr of each pixel in turn
    for (int32_t x = 0; x < width; ++x) plane[x + 1] = static_cast<uint16_t>(words[3 * x]);
    for (int32_t x = 1; x <= width; ++x) {
        const int16_t y = static_cast<int16_t>(plane[x]);
        plane[x] = static_cast<uint16_t>(y < 0 ? 0 : (y > kDetailTop ? kDetailTop : y));
    }
    plane[0] = plane[1];
    plane[width + 1] = plane[width];
}

// |a| of a difference that lies within -32767 to 32767, worked in 16 bits.
inline uint16_t AbsOf16(uint16_t wrapped) {
    const int16_t v = static_cast<int16_t>(wrapped);
    return static_cast<uint16_t>(v < 0 ? -v : v);
}

// One row of the gate's horizontal sums: for each pixel, the sums over the
// window's width of |Laplacian| and of |dx| + |dy| of Y, each taken with
// the frame's edges clamped, from the Y planes (YPlaneOf) of the row and of
// those next to it (the row itself at the frame's edges). Plain loops over
// planes without a branch, which each level's compiler turns into its own
// vectors; `room` holds DetailRoomWords(width) words. The Laplacian is at
// most 4 x 4096 and the gradient 2 x 4096, and three of either fit 16 bits
// unsigned; the nine are summed in 32.
constexpr size_t DetailRoomWords(int32_t width) { return 4 * (static_cast<size_t>(width) + 2 * kDetailRadius); }

inline void DetailSumsRow(const uint16_t* __restrict n, const uint16_t* __restrict c, const uint16_t* __restrict s,
                          int32_t width, int32_t* __restrict sumLaplacian, int32_t* __restrict sumGradient,
                          uint16_t* room) {
    const size_t padded = static_cast<size_t>(width) + 2 * kDetailRadius;
    uint16_t* __restrict lap = room;  // the measures, kDetailRadius clamped pixels each side
    uint16_t* __restrict grad = room + padded;
    for (int32_t x = 0; x < width; ++x) {
        const uint16_t w = c[x], here = c[x + 1], e = c[x + 2];
        lap[x + kDetailRadius] = AbsOf16(static_cast<uint16_t>(4 * here - n[x + 1] - s[x + 1] - w - e));
        grad[x + kDetailRadius] =
            static_cast<uint16_t>(AbsOf16(static_cast<uint16_t>(e - w)) + AbsOf16(static_cast<uint16_t>(s[x + 1] - n[x + 1])));
    }
    for (int32_t d = 0; d < kDetailRadius; ++d) {
        lap[d] = lap[kDetailRadius];
        grad[d] = grad[kDetailRadius];
        lap[width + kDetailRadius + d] = lap[width + kDetailRadius - 1];
        grad[width + kDetailRadius + d] = grad[width + kDetailRadius - 1];
    }
    // Nine in a row as three sums of three: half the additions.
    uint16_t* __restrict lap3 = room + 2 * padded;
    uint16_t* __restrict grad3 = room + 3 * padded;
    const int32_t threes = width + 2 * kDetailRadius - 2;
    for (int32_t x = 0; x < threes; ++x) {
        lap3[x] = static_cast<uint16_t>(lap[x] + lap[x + 1] + lap[x + 2]);
        grad3[x] = static_cast<uint16_t>(grad[x] + grad[x + 1] + grad[x + 2]);
    }
    static_assert(kDetailWindow == 9, "the window is three threes");
    for (int32_t x = 0; x < width; ++x) {
        sumLaplacian[x] = int32_t{lap3[x]} + lap3[x + 3] + lap3[x + 6];
        sumGradient[x] = int32_t{grad3[x]} + grad3[x + 3] + grad3[x + 6];
    }
}

// The blend's weight, in 256ths, from a pixel's window sums and the step's
// strength (0-100): the gate's texture (the ratio of the sums past its
// floor, full 1.0 above it) times its amplitude.
inline int32_t DetailWeight(int32_t sumLaplacian, int32_t sumGradient, int32_t strength) {
    if (sumLaplacian <= kDetailFloor) return 0;
    // 256 x the ratio of the sums, floored: within 32 bits (81 x 4 x 4096 x
    // 256 at most), and divided only where it falls between the gate's ends.
    const int32_t scaled = sumLaplacian * 256;
    const int32_t gradients = sumGradient + kDetailGradientBias;
    if (scaled < (kDetailRatioFloor + 1) * gradients) return 0;
    const int32_t texture =
        scaled >= (kDetailRatioFloor + 256) * gradients ? 256 : scaled / gradients - kDetailRatioFloor;
    const int32_t amplitude =
        sumLaplacian >= 2 * kDetailFloor ? 256 : (sumLaplacian - kDetailFloor) * 256 / kDetailFloor;
    return ((amplitude * texture + 128) >> 8) * strength / 100;
}

// own + weight / 256 of the way to the 3 x 3 binomial mean of the rows
// (each a pointer to the pixel's column, `left` and `right` its clamped
// neighbours' offsets).
inline int16_t TowardsBinomial(int32_t own, int32_t weight, int32_t sum16) {
    return static_cast<int16_t>(own + ((weight * (sum16 - 16 * own) + 2048) >> 12));
}

inline YcPixel DetailBlend(const YcPixel* up, const YcPixel* here, const YcPixel* down, int32_t x, int32_t width,
                           int32_t weight) {
    const int32_t l = ClampIndex(x - 1, width), r = ClampIndex(x + 1, width);
    auto sum = [&](int16_t YcPixel::*c) {
        const auto rowSum = [&](const YcPixel* p) { return p[l].*c + 2 * p[x].*c + p[r].*c; };
        return rowSum(up) + 2 * rowSum(here) + rowSum(down);
    };
    const YcPixel& own = here[x];
    return YcPixel{TowardsBinomial(own.y, weight, sum(&YcPixel::y)), TowardsBinomial(own.cb, weight, sum(&YcPixel::cb)),
                   TowardsBinomial(own.cr, weight, sum(&YcPixel::cr))};
}

// A pixel the detail step changes, kept back until no blend reads its row.
struct DetailChange {
    int32_t x;
    YcPixel pixel;
};

// What the detail step keeps while it goes down a band: the stairs of the
// rows next to the band, the changes of the last two rows blended, the
// gate's horizontal sums of the window's rows and the Y planes they are
// made from, and the running window sums.
struct DetailRing {
    // The stairs of the rows next to the band, above and below it, which are
    // another band's to write.
    YcPixel* beyond = nullptr;
    // The changes of the last two rows blended, row y at y % 2, and how many.
    DetailChange* changes = nullptr;
    int32_t changeCount[2] = {0, 0};
    // (Laplacian, gradient) sums of the window's rows and of the one it has
    // just left, which the running sum down the columns gives up: row y at
    // y % kSumRows.
    static constexpr int32_t kSumRows = kDetailWindow + 1;
    int32_t* sums = nullptr;
    uint16_t* room = nullptr;     // DetailRoomWords for the sums' rows
    uint16_t* planes = nullptr;   // the Y planes of 3 source rows, row y at y % 3
    int32_t planeRow[3] = {-1, -1, -1};
    int32_t* window = nullptr;    // the window sums of the row last given out: Laplacians, then gradients
    int32_t windowRow = -1;       // that row; -1 before the first
    int32_t width = 0;
    int32_t nextSums = -1;        // the next row whose sums are to be made; -1 before the first

    bool Open(int32_t w) {
        width = w;
        const size_t n = static_cast<size_t>(w);
        beyond = static_cast<YcPixel*>(std::malloc(2 * n * sizeof(YcPixel)));
        changes = static_cast<DetailChange*>(std::malloc(2 * n * sizeof(DetailChange)));
        sums = static_cast<int32_t*>(std::malloc(2 * kSumRows * n * sizeof(int32_t)));
        room = static_cast<uint16_t*>(std::malloc(DetailRoomWords(w) * sizeof(uint16_t)));
        planes = static_cast<uint16_t*>(std::malloc(3 * (n + 2) * sizeof(uint16_t)));
        window = static_cast<int32_t*>(std::malloc(2 * n * sizeof(int32_t)));
        return beyond != nullptr && changes != nullptr && sums != nullptr && room != nullptr && planes != nullptr && window != nullptr;
    }
    ~DetailRing() {
        std::free(beyond);
        std::free(changes);
        std::free(sums);
        std::free(room);
        std::free(planes);
        std::free(window);
    }
    DetailRing() = default;
    DetailRing(const DetailRing&) = delete;
    DetailRing& operator=(const DetailRing&) = delete;

    YcPixel* Beyond(bool below) { return beyond + (below ? static_cast<size_t>(width) : 0); }
    DetailChange* ChangesOf(int32_t y) { return changes + static_cast<size_t>(y % 2) * static_cast<size_t>(width); }
    // Row y's changes written into `row`, its stairs' output.
    void Apply(int32_t y, YcPixel* row) {
        const DetailChange* c = ChangesOf(y);
        for (int32_t i = 0; i < changeCount[y % 2]; ++i) row[c[i].x] = c[i].pixel;
        changeCount[y % 2] = 0;
    }
    int32_t* Laplacians(int32_t y) { return sums + static_cast<size_t>(2 * (y % kSumRows)) * static_cast<size_t>(width); }
    int32_t* Gradients(int32_t y) { return Laplacians(y) + width; }
    // The Y plane of source row y, made the first time it is asked for.
    const uint16_t* PlaneOf(const YcPixel* source, int32_t stride, int32_t y) {
        uint16_t* plane = planes + static_cast<size_t>(y % 3) * static_cast<size_t>(width + 2);
        if (planeRow[y % 3] != y) {
            YPlaneOf(source + static_cast<ptrdiff_t>(y) * stride, width, plane);
            planeRow[y % 3] = y;
        }
        return plane;
    }
};

// The changes to row y: the stairs of rows y - 1 to y + 1 (`up`, `here`,
// `down`, the frame's edges clamped, as the stairs left them) blended by the
// gate, which reads the source's rows y - kDetailReach to y + kDetailReach.
// Kept in the ring until Apply, since the next row's blend reads this one's
// stairs. Rows come in order; the ring's sums follow.
inline void DetailRowChanges(const YcPixel* source, int32_t stride, int32_t width, int32_t height, int32_t y,
                             DetailRing& ring, const ReconstructParams& params, const YcPixel* up, const YcPixel* here,
                             const YcPixel* down) {
    const int32_t first = ClampIndex(y - kDetailRadius, height);
    const int32_t last = ClampIndex(y + kDetailRadius, height);
    if (ring.nextSums < first) ring.nextSums = first;
    for (; ring.nextSums <= last; ++ring.nextSums) {
        const int32_t r = ring.nextSums;
        // Asked for in order, so that the three planes in the ring are the
        // ones needed.
        const uint16_t* n = ring.PlaneOf(source, stride, ClampIndex(r - 1, height));
        const uint16_t* c = ring.PlaneOf(source, stride, r);
        const uint16_t* s = ring.PlaneOf(source, stride, ClampIndex(r + 1, height));
        DetailSumsRow(n, c, s, width, ring.Laplacians(r), ring.Gradients(r), ring.room);
    }
    // The window sums down the column, running as along the row: the next
    // row's window takes in one row of sums and gives up another.
    int32_t* __restrict const windowLaplacian = ring.window;
    int32_t* __restrict const windowGradient = ring.window + width;
    if (ring.windowRow >= 0 && ring.windowRow == y - 1) {
        const int32_t* __restrict inL = ring.Laplacians(ClampIndex(y + kDetailRadius, height));
        const int32_t* __restrict inG = ring.Gradients(ClampIndex(y + kDetailRadius, height));
        const int32_t* __restrict outL = ring.Laplacians(ClampIndex(y - kDetailRadius - 1, height));
        const int32_t* __restrict outG = ring.Gradients(ClampIndex(y - kDetailRadius - 1, height));
        for (int32_t x = 0; x < width; ++x) {
            windowLaplacian[x] += inL[x] - outL[x];
            windowGradient[x] += inG[x] - outG[x];
        }
    } else {
        for (int32_t x = 0; x < width; ++x) windowLaplacian[x] = windowGradient[x] = 0;
        for (int32_t d = -kDetailRadius; d <= kDetailRadius; ++d) {
            const int32_t* l = ring.Laplacians(ClampIndex(y + d, height));
            const int32_t* g = ring.Gradients(ClampIndex(y + d, height));
            for (int32_t x = 0; x < width; ++x) {
                windowLaplacian[x] += l[x];
                windowGradient[x] += g[x];
            }
        }
    }
    ring.windowRow = y;
    DetailChange* const changes = ring.ChangesOf(y);
    int32_t count = 0;
    // Most pixels stay below the gate's floor: a block of them is passed over
    // at once, and only those above it weigh.
    constexpr int32_t kBlock = 16;
    for (int32_t x0 = 0; x0 < width; x0 += kBlock) {
        const int32_t end = x0 + kBlock < width ? x0 + kBlock : width;
        if (end - x0 == kBlock) {
            int32_t any = 0;
            for (int32_t k = 0; k < kBlock; ++k) any |= windowLaplacian[x0 + k] > kDetailFloor ? 1 : 0;
            if (any == 0) continue;
        }
        for (int32_t x = x0; x < end; ++x) {
            if (windowLaplacian[x] <= kDetailFloor) continue;
            const int32_t weight = DetailWeight(windowLaplacian[x], windowGradient[x], params.detail);
            if (weight == 0) continue;
            changes[count++] =
                DetailChange{x, params.preview ? YcPixel{4096, 0, 0} : DetailBlend(up, here, down, x, width, weight)};
        }
    }
    ring.changeCount[y % 2] = count;
}

}  // namespace

#endif  // MORVINTA_ENGINE_DETAIL_CORE_H
