// The reconstruction with its mask rows built 8 pixels at a time in
// WebAssembly SIMD128. Compiled with -msimd128, for WebAssembly only.
//
// A block takes the Y, Cb and Cr words of its 8 pixels, of the 8 on their
// right and of the 8 below. Most neighbours in a picture are close, and the
// scalar builder's bound on their distance (|dY| + 2 |dCb| + 2 |dCr| + 1, see
// Differ) tells them apart with no products: a block whose 16 pairs are all
// below the threshold by it has no edge, and only the others get the colour
// distance itself, in 32-bit lanes. Which of the two says "no edge" makes no
// difference to the mask, as the bound is never below the distance.
#include <wasm_simd128.h>

#include "../level_kernels.h"
#include "../reconstruct/reconstruct_core.h"
#include "lanes_simd128.h"

namespace {

// The words of one channel of a block's 8 pixels, a pixel in each lane, in
// the order Simd128PlanesOf leaves them: pixels 0, 3, 6, 1, 4, 7, 2, 5.
struct Simd128Planes {
    v128_t y, cb, cr;
};

// Of the 24 words of a block (word 3p + c for channel c of pixel p), each
// channel has one word at every place of the three registers, in one of
// them: Y's are words 0, 3, 6 of register 0, 1, 4, 7 of register 1 and 2, 5
// of register 2. Two blends gather them with no shuffle across places; Cb's
// land one place on and Cr's two places on from their pixel's Y, and a
// rotation brings each back to it. Which pixel a lane holds matters only for
// the mask, which is put in order once at the end. General shuffles cost
// several instructions each where the engine compiles the module; blends and
// rotations one.
inline Simd128Planes Simd128PlanesOf(const YcPixel* first) {
    const v128_t r0 = LoadSimd128Register<0>(first);
    const v128_t r1 = LoadSimd128Register<1>(first);
    const v128_t r2 = LoadSimd128Register<2>(first);
    const v128_t y = wasm_i16x8_shuffle(wasm_i16x8_shuffle(r0, r1, 0, 9, 2, 3, 12, 5, 6, 15), r2, 0, 1, 10, 3, 4, 13,
                                        6, 7);
    const v128_t cb = wasm_i16x8_shuffle(wasm_i16x8_shuffle(r0, r1, 0, 1, 10, 3, 4, 13, 6, 7), r2, 8, 1, 2, 11, 4, 5,
                                         14, 7);
    const v128_t cr = wasm_i16x8_shuffle(wasm_i16x8_shuffle(r0, r1, 8, 1, 2, 11, 4, 5, 14, 7), r2, 0, 9, 2, 3, 12, 5,
                                         6, 15);
    return Simd128Planes{y, wasm_i16x8_shuffle(cb, cb, 1, 2, 3, 4, 5, 6, 7, 0),
                         wasm_i16x8_shuffle(cr, cr, 2, 3, 4, 5, 6, 7, 0, 1)};
}

// |dY| + 2 |dCb| + 2 |dCr| of 8 pairs, saturated at 65535: the sum of the
// unsigned differences where it fits, else 65535.
inline v128_t Simd128BoundLess1(const Simd128Planes& a, const Simd128Planes& b) {
    const v128_t chroma = wasm_u16x8_add_sat(Simd128AbsDiff(a.cb, b.cb), Simd128AbsDiff(a.cr, b.cr));
    return wasm_u16x8_add_sat(Simd128AbsDiff(a.y, b.y), wasm_u16x8_add_sat(chroma, chroma));
}

// Whether every lane of `bounds` (as Simd128BoundLess1 gives them) is below
// `limit`, the threshold less one clamped to 0-65535: then every pair's bound
// is below the threshold, as 65535 is below no such limit.
inline bool Simd128AllBelow(v128_t bounds, v128_t limit) { return wasm_i16x8_all_true(wasm_u16x8_lt(bounds, limit)); }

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

// The low bytes of the 8 word lanes in pixel order: pixels 0 to 7 are in
// lanes 0, 3, 6, 1, 4, 7, 2, 5 (see Simd128PlanesOf).
inline void StoreSimd128Mask(uint8_t* out, v128_t bits) {
    wasm_v128_store64_lane(out, wasm_i8x16_shuffle(bits, bits, 0, 6, 12, 2, 8, 14, 4, 10, 0, 0, 0, 0, 0, 0, 0, 0), 0);
}

template <bool kBelow>
void Simd128MaskRowOf(const YcPixel* row, const YcPixel* below, int32_t width, int32_t threshold, uint8_t* out) {
    const int32_t less1 = threshold - 1 < 0 ? 0 : (threshold - 1 > 65535 ? 65535 : threshold - 1);
    const v128_t limit = wasm_u16x8_splat(static_cast<uint16_t>(less1));
    const v128_t atLeast = wasm_i32x4_splat(threshold);
    const v128_t rightBit = wasm_i16x8_splat(kEdgeRight);
    const v128_t belowBit = wasm_i16x8_splat(kEdgeBelow);
    int32_t x = 0;
    // A block reads the pixel after its last, for that one's right edge.
    for (; x + kSimd128BlockPixels + 1 <= width; x += kSimd128BlockPixels) {
        const Simd128Planes here = Simd128PlanesOf(row + x);
        const Simd128Planes right = Simd128PlanesOf(row + x + 1);
        const v128_t rightBounds = Simd128BoundLess1(here, right);
        if (!kBelow) {
            const bool none = Simd128AllBelow(rightBounds, limit);
            StoreSimd128Mask(out + x, none ? wasm_i64x2_const(0, 0)
                                           : wasm_v128_and(Simd128Far(here, right, atLeast), rightBit));
            continue;
        }
        const Simd128Planes down = Simd128PlanesOf(below + x);
        const v128_t downBounds = Simd128BoundLess1(here, down);
        if (Simd128AllBelow(wasm_u16x8_max(rightBounds, downBounds), limit)) {
            wasm_v128_store64_lane(out + x, wasm_i64x2_const(0, 0), 0);
            continue;
        }
        v128_t bits = wasm_i64x2_const(0, 0);
        if (!Simd128AllBelow(rightBounds, limit)) bits = wasm_v128_and(Simd128Far(here, right, atLeast), rightBit);
        if (!Simd128AllBelow(downBounds, limit)) {
            bits = wasm_v128_or(bits, wasm_v128_and(Simd128Far(here, down, atLeast), belowBit));
        }
        StoreSimd128Mask(out + x, bits);
    }
    // The last pixels as the scalar builder takes them.
    for (; x < width; ++x) {
        const bool right = x + 1 < width && Differ(row[x], row[x + 1], threshold);
        const bool down = kBelow && Differ(row[x], below[x], threshold);
        out[x] = static_cast<uint8_t>((right ? kEdgeRight : 0) | (down ? kEdgeBelow : 0));
    }
}

// The mask's rows top to bottom; the last row of the frame has none below.
void Simd128MaskRows(const YcPixel* source, int32_t stride, int32_t width, int32_t height, int32_t top,
                     int32_t bottom, int32_t threshold, uint8_t* bits, int16_t*) {
    for (int32_t y = top; y <= bottom; ++y) {
        const YcPixel* row = source + static_cast<ptrdiff_t>(y) * stride;
        uint8_t* out = bits + static_cast<size_t>(y - top) * static_cast<size_t>(width);
        if (y + 1 < height) {
            Simd128MaskRowOf<true>(row, row + stride, width, threshold, out);
        } else {
            Simd128MaskRowOf<false>(row, nullptr, width, threshold, out);
        }
    }
}

}  // namespace

namespace morvinta::engine {

void ReconstructRowsSimd128(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                            int32_t height, int32_t firstRow, int32_t lastRow, const ReconstructParams& params) {
    ReconstructRows<Simd128MaskRows>(source, destination, stride, width, height, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
