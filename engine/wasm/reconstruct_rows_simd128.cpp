// The reconstruction with its mask rows built 8 pixels at a time in
// WebAssembly SIMD128. Compiled with -msimd128, for WebAssembly only.
//
// Each block gathers the Y, Cb and Cr words of its 8 pixels, of the 8 on
// their right and of the 8 below straight from the rows. Most neighbours in a
// picture are close, so the scalar builder's bound on the distance (see
// Differ) is taken first, in saturating words, for all 16 pairs at once; only
// a block in which some pair reaches the threshold gets the colour distance
// itself, in 32-bit lanes. Which of the two says "no edge" makes no
// difference to the mask, as the bound is never below the distance.
#include <wasm_simd128.h>

#include "../level_kernels.h"
#include "../reconstruct/reconstruct_core.h"
#include "lanes_simd128.h"

namespace {

struct Simd128Planes {
    v128_t y, cb, cr;
};

inline Simd128Planes GatherSimd128Planes(const YcPixel* first) {
    return Simd128Planes{Simd128GatherWord<0>(first), Simd128GatherWord<1>(first), Simd128GatherWord<2>(first)};
}

// All ones where |dY| + 2 |dCb| + 2 |dCr| + 1 is below `limit`, the
// threshold clamped to 0-65535. Saturating sums of the unsigned differences
// are the true sum or 65535, and 65535 is below no such limit, so a lane is
// set only where the true bound is below the threshold.
inline v128_t Simd128SurelyClose(const Simd128Planes& a, const Simd128Planes& b, v128_t limit) {
    const v128_t chroma = wasm_u16x8_add_sat(Simd128AbsDiff(a.cb, b.cb), Simd128AbsDiff(a.cr, b.cr));
    const v128_t bound = wasm_u16x8_add_sat(wasm_u16x8_add_sat(Simd128AbsDiff(a.y, b.y), chroma),
                                            wasm_u16x8_add_sat(chroma, wasm_i16x8_splat(1)));
    return wasm_u16x8_lt(bound, limit);
}

// Pairs (c, -c) in every 32-bit lane: a multiply-add against the words
// (a, b) gives c x (a - b), exact for every 16-bit input.
inline v128_t Simd128Opposed(int16_t c) {
    const int16_t n = static_cast<int16_t>(-c);
    return wasm_i16x8_make(c, n, c, n, c, n, c, n);
}

// DistanceOf(a, b) >= threshold in the 32-bit lanes of four pairs; `cb`
// and `cr` the pairs' words interleaved (a, b), dy their Y differences.
inline v128_t Simd128FarHalf(v128_t dy, v128_t cb, v128_t cr, v128_t threshold) {
    const v128_t pr = wasm_i32x4_dot_i16x8(cr, Simd128Opposed(1436));
    const v128_t pg = wasm_i32x4_add(wasm_i32x4_dot_i16x8(cb, Simd128Opposed(352)),
                                     wasm_i32x4_dot_i16x8(cr, Simd128Opposed(731)));
    const v128_t pb = wasm_i32x4_dot_i16x8(cb, Simd128Opposed(1815));
    const v128_t r = wasm_i32x4_abs(wasm_i32x4_add(dy, wasm_i32x4_shr(pr, 10)));
    const v128_t g = wasm_i32x4_abs(wasm_i32x4_sub(dy, wasm_i32x4_shr(pg, 10)));
    const v128_t b = wasm_i32x4_abs(wasm_i32x4_add(dy, wasm_i32x4_shr(pb, 10)));
    return wasm_i32x4_ge(wasm_i32x4_max(wasm_i32x4_max(r, g), b), threshold);
}

// All ones in the word lanes of the pairs at least `threshold` apart.
inline v128_t Simd128Far(const Simd128Planes& a, const Simd128Planes& b, v128_t threshold) {
    const v128_t low = Simd128FarHalf(
        wasm_i32x4_sub(wasm_i32x4_extend_low_i16x8(a.y), wasm_i32x4_extend_low_i16x8(b.y)),
        Simd128PairLow(a.cb, b.cb), Simd128PairLow(a.cr, b.cr), threshold);
    const v128_t high = Simd128FarHalf(
        wasm_i32x4_sub(wasm_i32x4_extend_high_i16x8(a.y), wasm_i32x4_extend_high_i16x8(b.y)),
        Simd128PairHigh(a.cb, b.cb), Simd128PairHigh(a.cr, b.cr), threshold);
    return wasm_i16x8_narrow_i32x4(low, high);
}

// The edges between the 8 pairs, or none when the bound rules them all out.
inline v128_t Simd128Edges(const Simd128Planes& a, const Simd128Planes& b, v128_t limit, v128_t threshold) {
    if (wasm_i16x8_all_true(Simd128SurelyClose(a, b, limit))) return wasm_i64x2_const(0, 0);
    return Simd128Far(a, b, threshold);
}

template <bool kBelow>
void Simd128MaskRowOf(const YcPixel* row, const YcPixel* below, int32_t width, int32_t threshold, uint8_t* out) {
    const v128_t limit =
        wasm_u16x8_splat(static_cast<uint16_t>(threshold < 0 ? 0 : (threshold > 65535 ? 65535 : threshold)));
    const v128_t atLeast = wasm_i32x4_splat(threshold);
    const v128_t rightBit = wasm_i16x8_splat(kEdgeRight);
    const v128_t belowBit = wasm_i16x8_splat(kEdgeBelow);
    int32_t x = 0;
    // A block reads the pixel after its last, for that one's right edge.
    for (; x + kSimd128BlockPixels + 1 <= width; x += kSimd128BlockPixels) {
        const Simd128Planes here = GatherSimd128Planes(row + x);
        v128_t bits = wasm_v128_and(Simd128Edges(here, GatherSimd128Planes(row + x + 1), limit, atLeast), rightBit);
        if (kBelow) {
            const v128_t down = Simd128Edges(here, GatherSimd128Planes(below + x), limit, atLeast);
            bits = wasm_v128_or(bits, wasm_v128_and(down, belowBit));
        }
        wasm_v128_store64_lane(out + x, wasm_u8x16_narrow_i16x8(bits, bits), 0);
    }
    // The last pixels as the scalar builder takes them.
    for (; x < width; ++x) {
        const bool right = x + 1 < width && Differ(row[x], row[x + 1], threshold);
        const bool down = kBelow && Differ(row[x], below[x], threshold);
        out[x] = static_cast<uint8_t>((right ? kEdgeRight : 0) | (down ? kEdgeBelow : 0));
    }
}

void Simd128MaskRow(const YcPixel* row, const YcPixel* below, int32_t width, int32_t threshold, uint8_t* out,
                    int16_t*) {
    if (below == nullptr) {
        Simd128MaskRowOf<false>(row, nullptr, width, threshold, out);
    } else {
        Simd128MaskRowOf<true>(row, below, width, threshold, out);
    }
}

}  // namespace

namespace morvinta::engine {

void ReconstructRowsSimd128(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                            int32_t height, int32_t firstRow, int32_t lastRow, const ReconstructParams& params) {
    ReconstructRows<Simd128MaskRow>(source, destination, stride, width, height, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
