// The edge test and the blend on 8 pixels at a time in WebAssembly SIMD128
// registers, exact with respect to the scalar rules for every 16-bit input.
// Only the SIMD128 workers include this, compiled with -msimd128.
//
// A block of 8 pixels is 24 words, three registers in memory order. The edge
// test gathers the 8 Y words into one register with two byte shuffles and
// works lane by lane; the blend works on the three registers as they are,
// every word alike, and a third shuffle spreads each pixel's verdict over its
// three words.
#ifndef MORVINTA_ENGINE_WASM_LANES_SIMD128_H
#define MORVINTA_ENGINE_WASM_LANES_SIMD128_H

#include <wasm_simd128.h>

#include <cstdint>

#include "band_rows.h"
#include "morvinta/kernel_levels.h"

// Internal linkage throughout, for the reason given in band_rows.h.
namespace {

constexpr int32_t kSimd128BlockPixels = 8;

// Register k (0 to 2) of the block that starts at pixel `first`.
template <int K>
v128_t LoadSimd128Register(const YcPixel* first) {
    return wasm_v128_load(reinterpret_cast<const char*>(first) + 16 * K);
}

template <int K>
void StoreSimd128Register(YcPixel* first, v128_t value) {
    wasm_v128_store(reinterpret_cast<char*>(first) + 16 * K, value);
}

// The Y of the 8 pixels from `first`, pixel p in lane p: words 0, 3, 6 of
// register 0, 1, 4, 7 of register 1 and 2, 5 of register 2.
inline v128_t Simd128GatherY(const YcPixel* first) {
    const v128_t low = wasm_i16x8_shuffle(LoadSimd128Register<0>(first), LoadSimd128Register<1>(first), 0, 3, 6, 9,
                                          12, 15, 0, 0);
    return wasm_i16x8_shuffle(low, LoadSimd128Register<2>(first), 0, 1, 2, 3, 4, 5, 10, 13);
}

inline void CopySimd128Block(const YcPixel* from, YcPixel* to) {
    StoreSimd128Register<0>(to, LoadSimd128Register<0>(from));
    StoreSimd128Register<1>(to, LoadSimd128Register<1>(from));
    StoreSimd128Register<2>(to, LoadSimd128Register<2>(from));
}

// |a - b| of signed words, as an unsigned word: it can reach 65535.
inline v128_t Simd128AbsDiff(v128_t a, v128_t b) {
    return wasm_i16x8_sub(wasm_i16x8_max(a, b), wasm_i16x8_min(a, b));
}

struct Simd128EdgeConstants {
    v128_t thresholdA2;  // 32-bit lanes
    v128_t thresholdB2;  // 32-bit lanes
    v128_t angleFactor;  // 16-bit lanes, g
    bool angleMaskOn;
};

inline Simd128EdgeConstants MakeSimd128EdgeConstants(const morvinta::engine::PassParams& p) {
    const bool maskOn = p.angleFactor >= 0;
    return Simd128EdgeConstants{wasm_i32x4_splat(p.thresholdA2), wasm_i32x4_splat(p.thresholdB2),
                                wasm_i16x8_splat(static_cast<int16_t>(maskOn ? p.angleFactor : 0)), maskOn};
}

// All ones where a'^2 + b'^2 < t2, a' and b' being the unsigned words a and b
// clamped to 4096. No threshold exceeds 4096, so a larger magnitude passes
// whatever the other, and the clamped squares and their sum fit 32 bits.
inline v128_t Simd128BelowThreshold(v128_t a, v128_t b, v128_t threshold2) {
    const v128_t cap = wasm_i16x8_splat(4096);
    const v128_t ca = wasm_u16x8_min(a, cap);
    const v128_t cb = wasm_u16x8_min(b, cap);
    const v128_t low = wasm_i32x4_dot_i16x8(wasm_i16x8_shuffle(ca, cb, 0, 8, 1, 9, 2, 10, 3, 11),
                                            wasm_i16x8_shuffle(ca, cb, 0, 8, 1, 9, 2, 10, 3, 11));
    const v128_t high = wasm_i32x4_dot_i16x8(wasm_i16x8_shuffle(ca, cb, 4, 12, 5, 13, 6, 14, 7, 15),
                                             wasm_i16x8_shuffle(ca, cb, 4, 12, 5, 13, 6, 14, 7, 15));
    return wasm_i16x8_narrow_i32x4(wasm_i32x4_gt(threshold2, low), wasm_i32x4_gt(threshold2, high));
}

// All ones where min(a, b) x g > max(a, b) x 256 for the unsigned words a, b.
// The products of unsigned words stay below 2^31 for every table factor.
inline v128_t Simd128AwayFromAxes(v128_t a, v128_t b, v128_t angleFactor) {
    const v128_t mn = wasm_u16x8_min(a, b);
    const v128_t mx = wasm_u16x8_max(a, b);
    const v128_t scale = wasm_i16x8_splat(256);
    const v128_t low = wasm_i32x4_gt(wasm_u32x4_extmul_low_u16x8(mn, angleFactor),
                                     wasm_u32x4_extmul_low_u16x8(mx, scale));
    const v128_t high = wasm_i32x4_gt(wasm_u32x4_extmul_high_u16x8(mn, angleFactor),
                                      wasm_u32x4_extmul_high_u16x8(mx, scale));
    return wasm_i16x8_narrow_i32x4(low, high);
}

// The edge test for pixels x to x + 7 of an interior row: all ones in lane p
// when pixel x + p is an edge pixel. Returns as soon as no pixel can pass.
__attribute__((always_inline)) inline v128_t Simd128EdgeLanes(const BandRows& rows, int32_t x,
                                                              const Simd128EdgeConstants& k) {
    const v128_t ly = Simd128GatherY(rows.row + x - 1);
    const v128_t ry = Simd128GatherY(rows.row + x + 1);
    const v128_t uy = Simd128GatherY(rows.above + x);
    const v128_t dy = Simd128GatherY(rows.below + x);
    const v128_t gradientX = Simd128AbsDiff(ry, ly);
    const v128_t gradientY = Simd128AbsDiff(dy, uy);
    v128_t fail = Simd128BelowThreshold(gradientX, gradientY, k.thresholdA2);
    if (wasm_i16x8_all_true(fail)) return wasm_i64x2_const(0, 0);

    const v128_t cy = Simd128GatherY(rows.row + x);
    const v128_t horizontal = wasm_u16x8_max(Simd128AbsDiff(ly, cy), Simd128AbsDiff(ry, cy));
    const v128_t vertical = wasm_u16x8_max(Simd128AbsDiff(uy, cy), Simd128AbsDiff(dy, cy));
    fail = wasm_v128_or(fail, Simd128BelowThreshold(horizontal, vertical, k.thresholdB2));
    if (!k.angleMaskOn) return wasm_v128_not(fail);
    const v128_t pass = wasm_v128_and(Simd128AwayFromAxes(gradientX, gradientY, k.angleFactor),
                                      Simd128AwayFromAxes(horizontal, vertical, k.angleFactor));
    return wasm_v128_andnot(pass, fail);
}

// Lane p of `lanes` (pixel p's verdict) copied to the three words of pixel p
// within register k.
template <int K>
v128_t Simd128SpreadToPixels(v128_t lanes) {
    if (K == 0) return wasm_i16x8_shuffle(lanes, lanes, 0, 0, 0, 1, 1, 1, 2, 2);
    if (K == 1) return wasm_i16x8_shuffle(lanes, lanes, 2, 3, 3, 3, 4, 4, 4, 5);
    return wasm_i16x8_shuffle(lanes, lanes, 5, 5, 6, 6, 6, 7, 7, 7);
}

// `v` at the Y words of register k, 0 elsewhere.
template <int K>
v128_t Simd128AtYWords(int16_t v) {
    if (K == 0) return wasm_i16x8_make(v, 0, 0, v, 0, 0, v, 0);
    if (K == 1) return wasm_i16x8_make(0, v, 0, 0, v, 0, 0, v);
    return wasm_i16x8_make(0, 0, v, 0, 0, v, 0, 0);
}

struct Simd128BlendConstants {
    v128_t centreAndNeighbour;  // word pairs (4 (256 - s), s)
    v128_t neighbours;          // word pairs (s, s)
    v128_t neighbourAndRound;   // word pairs (s, 512)
};

inline Simd128BlendConstants MakeSimd128BlendConstants(int32_t strength) {
    const auto pair = [](int32_t low, int32_t high) {
        return wasm_i16x8_make(static_cast<int16_t>(low), static_cast<int16_t>(high), static_cast<int16_t>(low),
                               static_cast<int16_t>(high), static_cast<int16_t>(low), static_cast<int16_t>(high),
                               static_cast<int16_t>(low), static_cast<int16_t>(high));
    };
    return Simd128BlendConstants{pair(4 * (256 - strength), strength), pair(strength, strength),
                                 pair(strength, 512)};
}

// Division by 1024 that truncates toward zero, as C++ division does: a
// negative numerator gets 1023 added before the arithmetic shift.
inline v128_t Simd128DivideBy1024(v128_t t) {
    const v128_t towardZero = wasm_u32x4_shr(wasm_i32x4_shr(t, 31), 22);
    return wasm_i32x4_shr(wasm_i32x4_add(t, towardZero), 10);
}

// Word pairs (a_i, b_i) of the low or high four words of a and b.
inline v128_t Simd128PairLow(v128_t a, v128_t b) { return wasm_i16x8_shuffle(a, b, 0, 8, 1, 9, 2, 10, 3, 11); }
inline v128_t Simd128PairHigh(v128_t a, v128_t b) { return wasm_i16x8_shuffle(a, b, 4, 12, 5, 13, 6, 14, 7, 15); }

// Register k of the blended block at pixel x: every word blended, Y, Cb and
// Cr alike, only Y words getting the rounding term; then the words of the
// pixels in `edge` taken from it and the rest copied. The weighted sums stay
// within 32 bits, and the result within 16, for any 16-bit inputs.
template <int K>
void BlendSimd128Register(const BandRows& rows, int32_t x, v128_t edge, const Simd128BlendConstants& k) {
    const v128_t c = LoadSimd128Register<K>(rows.row + x);
    const v128_t l = LoadSimd128Register<K>(rows.row + x - 1);
    const v128_t r = LoadSimd128Register<K>(rows.row + x + 1);
    const v128_t u = LoadSimd128Register<K>(rows.above + x);
    const v128_t d = LoadSimd128Register<K>(rows.below + x);
    const v128_t roundAt = Simd128AtYWords<K>(1);
    const v128_t low = wasm_i32x4_add(
        wasm_i32x4_add(wasm_i32x4_dot_i16x8(Simd128PairLow(c, l), k.centreAndNeighbour),
                       wasm_i32x4_dot_i16x8(Simd128PairLow(r, u), k.neighbours)),
        wasm_i32x4_dot_i16x8(Simd128PairLow(d, roundAt), k.neighbourAndRound));
    const v128_t high = wasm_i32x4_add(
        wasm_i32x4_add(wasm_i32x4_dot_i16x8(Simd128PairHigh(c, l), k.centreAndNeighbour),
                       wasm_i32x4_dot_i16x8(Simd128PairHigh(r, u), k.neighbours)),
        wasm_i32x4_dot_i16x8(Simd128PairHigh(d, roundAt), k.neighbourAndRound));
    const v128_t blended = wasm_i16x8_narrow_i32x4(Simd128DivideBy1024(low), Simd128DivideBy1024(high));
    StoreSimd128Register<K>(rows.out + x, wasm_v128_bitselect(blended, c, Simd128SpreadToPixels<K>(edge)));
}

// The names by which the smoothing and preview shells (engine/smooth_shell.h,
// engine/preview_shell.h) reach the SIMD128 functions above. Each only forwards,
// always inlined, so a shell compiles to what a kernel written against these
// functions directly would.
struct Simd128Lanes {
    using Register = v128_t;
    using EdgeConstants = Simd128EdgeConstants;
    using BlendConstants = Simd128BlendConstants;
    static constexpr int32_t kBlockPixels = kSimd128BlockPixels;
    // The blend inlined: registers are the WebAssembly engine's to allocate
    // when it compiles the module, and a call per blended block made a frame
    // in which every block is blended about 10% slower in node, with no gain
    // on ordinary pictures.
    static constexpr bool kBlendOutOfLine = false;

    __attribute__((always_inline)) static EdgeConstants MakeEdgeConstants(const morvinta::engine::PassParams& p) {
        return MakeSimd128EdgeConstants(p);
    }
    __attribute__((always_inline)) static BlendConstants MakeBlendConstants(int32_t strength) {
        return MakeSimd128BlendConstants(strength);
    }
    __attribute__((always_inline)) static Register EdgeLanes(const BandRows& rows, int32_t x,
                                                             const EdgeConstants& k) {
        return Simd128EdgeLanes(rows, x, k);
    }
    __attribute__((always_inline)) static bool NoneSet(Register lanes) { return !wasm_v128_any_true(lanes); }
    __attribute__((always_inline)) static void CopyBlock(const YcPixel* from, YcPixel* to) {
        CopySimd128Block(from, to);
    }
    template <int K>
    __attribute__((always_inline)) static void BlendRegister(const BandRows& rows, int32_t x, Register edge,
                                                             const BlendConstants& k) {
        BlendSimd128Register<K>(rows, x, edge, k);
    }
    template <int K>
    __attribute__((always_inline)) static void StoreRegister(YcPixel* first, Register value) {
        StoreSimd128Register<K>(first, value);
    }
    template <int K>
    __attribute__((always_inline)) static Register SpreadToPixels(Register lanes) {
        return Simd128SpreadToPixels<K>(lanes);
    }
    template <int K>
    __attribute__((always_inline)) static Register AtYWords(int16_t v) {
        return Simd128AtYWords<K>(v);
    }
    __attribute__((always_inline)) static Register Zero() { return wasm_i64x2_const(0, 0); }
    __attribute__((always_inline)) static Register And(Register a, Register b) { return wasm_v128_and(a, b); }
};

}  // namespace

#endif  // MORVINTA_ENGINE_WASM_LANES_SIMD128_H
