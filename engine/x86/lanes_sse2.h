// The edge test and the blend on 8 pixels at a time in SSE2 registers, exact
// with respect to the scalar rules for every 16-bit input. Only the SSE2
// kernels include this, compiled with -msse2.
//
// A block of 8 pixels is 24 words, three registers in memory order. Y sits at
// words 0, 3, 6 of register 0, at 1, 4, 7 of register 1 and at 2, 5 of
// register 2: three disjoint sets that cover all 8 word positions, so masks
// gather every Y of the block into one register without any shuffle, word p
// holding the Y of pixel (8 k + p) / 3 for the register k whose set holds p.
// The edge test works lane by lane on the gathered words; only its result is
// spread back to the pixels. SSE2 lacks unsigned word minimum and maximum,
// byte shuffles and 32-bit absolute values; saturating subtraction and shifts
// stand in for them.
#ifndef MORVINTA_ENGINE_LANES_SSE2_H
#define MORVINTA_ENGINE_LANES_SSE2_H

#include <emmintrin.h>

#include <cstdint>

#include "band_rows.h"
#include "morvinta/kernel_levels.h"

// Internal linkage throughout, for the reason given in band_rows.h.
namespace {

constexpr int32_t kSse2BlockPixels = 8;

// Register k (0 to 2) of the block that starts at pixel `first`.
template <int K>
__m128i LoadSse2Register(const YcPixel* first) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(reinterpret_cast<const char*>(first) + 16 * K));
}

template <int K>
void StoreSse2Register(YcPixel* first, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(reinterpret_cast<char*>(first) + 16 * K), value);
}

// `value` at the Y words of register k, 0 elsewhere.
template <int K>
__m128i Sse2AtYWords(int16_t v) {
    if (K == 0) return _mm_setr_epi16(v, 0, 0, v, 0, 0, v, 0);
    if (K == 1) return _mm_setr_epi16(0, v, 0, 0, v, 0, 0, v);
    return _mm_setr_epi16(0, 0, v, 0, 0, v, 0, 0);
}

// The Y of the 8 pixels from `first`, in gathered order.
inline __m128i Sse2GatherY(const YcPixel* first) {
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(LoadSse2Register<0>(first), Sse2AtYWords<0>(-1)),
                                     _mm_and_si128(LoadSse2Register<1>(first), Sse2AtYWords<1>(-1))),
                        _mm_and_si128(LoadSse2Register<2>(first), Sse2AtYWords<2>(-1)));
}

inline void CopySse2Block(const YcPixel* from, YcPixel* to) {
    StoreSse2Register<0>(to, LoadSse2Register<0>(from));
    StoreSse2Register<1>(to, LoadSse2Register<1>(from));
    StoreSse2Register<2>(to, LoadSse2Register<2>(from));
}

// |a - b| of signed words, as an unsigned word: it can reach 65535.
inline __m128i Sse2AbsDiff(__m128i a, __m128i b) { return _mm_sub_epi16(_mm_max_epi16(a, b), _mm_min_epi16(a, b)); }

// Unsigned word maximum: b + (a - b saturated at 0).
inline __m128i Sse2MaxU16(__m128i a, __m128i b) { return _mm_add_epi16(b, _mm_subs_epu16(a, b)); }

// Unsigned word minimum with `cap`: a - (a - cap saturated at 0).
inline __m128i Sse2MinU16(__m128i a, __m128i cap) { return _mm_sub_epi16(a, _mm_subs_epu16(a, cap)); }

inline bool Sse2NoneSet(__m128i lanes) { return _mm_movemask_epi8(lanes) == 0; }
inline bool Sse2AllSet(__m128i lanes) { return _mm_movemask_epi8(lanes) == 0xFFFF; }

struct Sse2EdgeConstants {
    __m128i thresholdA2;   // 32-bit lanes
    __m128i thresholdB2;   // 32-bit lanes
    __m128i angleWeights;  // word pairs (g, -256)
    __m128i angleBound;    // 32-bit lanes, 32768 x (256 - g)
    bool angleMaskOn;
};

inline Sse2EdgeConstants MakeSse2EdgeConstants(const morvinta::engine::PassParams& p) {
    const bool maskOn = p.angleFactor >= 0;
    const int32_t g = maskOn ? p.angleFactor : 256;
    return Sse2EdgeConstants{_mm_set1_epi32(p.thresholdA2), _mm_set1_epi32(p.thresholdB2),
                             _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(g) | 0xFF000000u)),
                             _mm_set1_epi32(32768 * (256 - g)), maskOn};
}

// 0xFFFF where a'^2 + b'^2 < t2, a' and b' being the unsigned words a and b
// clamped to 4096. No threshold exceeds 4096, so a larger magnitude passes
// whatever the other, and the clamped squares fit the signed multiply-add.
inline __m128i Sse2BelowThreshold(__m128i a, __m128i b, __m128i threshold2) {
    const __m128i cap = _mm_set1_epi16(4096);
    const __m128i ca = Sse2MinU16(a, cap);
    const __m128i cb = Sse2MinU16(b, cap);
    const __m128i low = _mm_unpacklo_epi16(ca, cb);
    const __m128i high = _mm_unpackhi_epi16(ca, cb);
    return _mm_packs_epi32(_mm_cmpgt_epi32(threshold2, _mm_madd_epi16(low, low)),
                           _mm_cmpgt_epi32(threshold2, _mm_madd_epi16(high, high)));
}

// 0xFFFF where min(a, b) x g > max(a, b) x 256 for the unsigned words a, b.
// Shifting both by -32768 makes them signed words m - 32768, whose order is
// the unsigned order and which the multiply-add takes; the shift adds
// 32768 x (g - 256) to mn g - mx 256, which the bound takes back.
inline __m128i Sse2AwayFromAxes(__m128i a, __m128i b, const Sse2EdgeConstants& k) {
    const __m128i bias = _mm_set1_epi16(-32768);
    const __m128i sa = _mm_xor_si128(a, bias);
    const __m128i sb = _mm_xor_si128(b, bias);
    const __m128i mn = _mm_min_epi16(sa, sb);
    const __m128i mx = _mm_max_epi16(sa, sb);
    const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi16(mn, mx), k.angleWeights);
    const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi16(mn, mx), k.angleWeights);
    return _mm_packs_epi32(_mm_cmpgt_epi32(low, k.angleBound), _mm_cmpgt_epi32(high, k.angleBound));
}

// The edge test for pixels x to x + 7 of an interior row, in gathered order:
// 0xFFFF for an edge pixel. Returns as soon as no pixel can pass.
__attribute__((always_inline)) inline __m128i Sse2EdgeLanes(const BandRows& rows, int32_t x,
                                                            const Sse2EdgeConstants& k) {
    const __m128i ly = Sse2GatherY(rows.row + x - 1);
    const __m128i ry = Sse2GatherY(rows.row + x + 1);
    const __m128i uy = Sse2GatherY(rows.above + x);
    const __m128i dy = Sse2GatherY(rows.below + x);
    const __m128i gradientX = Sse2AbsDiff(ry, ly);
    const __m128i gradientY = Sse2AbsDiff(dy, uy);
    __m128i fail = Sse2BelowThreshold(gradientX, gradientY, k.thresholdA2);
    if (Sse2AllSet(fail)) return _mm_setzero_si128();

    const __m128i cy = Sse2GatherY(rows.row + x);
    const __m128i horizontal = Sse2MaxU16(Sse2AbsDiff(ly, cy), Sse2AbsDiff(ry, cy));
    const __m128i vertical = Sse2MaxU16(Sse2AbsDiff(uy, cy), Sse2AbsDiff(dy, cy));
    fail = _mm_or_si128(fail, Sse2BelowThreshold(horizontal, vertical, k.thresholdB2));
    if (!k.angleMaskOn) return _mm_xor_si128(fail, _mm_set1_epi32(-1));
    const __m128i pass =
        _mm_and_si128(Sse2AwayFromAxes(gradientX, gradientY, k), Sse2AwayFromAxes(horizontal, vertical, k));
    return _mm_andnot_si128(fail, pass);
}

// Per-pixel lanes in gathered order, spread to all three words of each pixel
// of register k. Masked to a register's Y words, the lanes already sit at
// each pixel's Y word; copying every Y word to the two words after it, across
// register boundaries too, covers the pixel's Cb and Cr.
template <int K>
__m128i Sse2SpreadToPixels(__m128i lanes) {
    const __m128i y = _mm_and_si128(lanes, Sse2AtYWords<K>(-1));
    const __m128i spread = _mm_or_si128(y, _mm_or_si128(_mm_slli_si128(y, 2), _mm_slli_si128(y, 4)));
    if (K == 0) return spread;
    const __m128i before = _mm_and_si128(lanes, Sse2AtYWords<K - 1>(-1));
    if (K == 1) return _mm_or_si128(spread, _mm_srli_si128(before, 12));  // word 6 of register 0 to word 0
    return _mm_or_si128(spread, _mm_or_si128(_mm_srli_si128(before, 12), _mm_srli_si128(before, 14)));
}

// Where `select` is set, a; elsewhere b.
inline __m128i Sse2Select(__m128i select, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(select, a), _mm_andnot_si128(select, b));
}

struct Sse2BlendConstants {
    __m128i centreAndNeighbour;  // word pairs (4 (256 - s), s)
    __m128i neighbours;          // word pairs (s, s)
    __m128i neighbourAndRound;   // word pairs (s, 512)
};

inline Sse2BlendConstants MakeSse2BlendConstants(int32_t strength) {
    auto pair = [](int32_t low, int32_t high) { return _mm_set1_epi32(low | (high << 16)); };
    return Sse2BlendConstants{pair(4 * (256 - strength), strength), pair(strength, strength), pair(strength, 512)};
}

// Division by 1024 that truncates toward zero, as C++ division does: a
// negative numerator gets 1023 added before the arithmetic shift.
inline __m128i Sse2DivideBy1024(__m128i t) {
    const __m128i towardZero = _mm_srli_epi32(_mm_srai_epi32(t, 31), 22);
    return _mm_srai_epi32(_mm_add_epi32(t, towardZero), 10);
}

// Register k of the blended block at pixel x: every word blended, Y, Cb and
// Cr alike, only Y words getting the rounding term; then the words of the
// pixels in `edge` (gathered order) taken from it and the rest copied.
template <int K>
void BlendSse2Register(const BandRows& rows, int32_t x, __m128i edge, const Sse2BlendConstants& k) {
    const __m128i c = LoadSse2Register<K>(rows.row + x);
    const __m128i l = LoadSse2Register<K>(rows.row + x - 1);
    const __m128i r = LoadSse2Register<K>(rows.row + x + 1);
    const __m128i u = LoadSse2Register<K>(rows.above + x);
    const __m128i d = LoadSse2Register<K>(rows.below + x);
    const __m128i roundAt = Sse2AtYWords<K>(1);
    const __m128i low =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(c, l), k.centreAndNeighbour),
                                    _mm_madd_epi16(_mm_unpacklo_epi16(r, u), k.neighbours)),
                      _mm_madd_epi16(_mm_unpacklo_epi16(d, roundAt), k.neighbourAndRound));
    const __m128i high =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(c, l), k.centreAndNeighbour),
                                    _mm_madd_epi16(_mm_unpackhi_epi16(r, u), k.neighbours)),
                      _mm_madd_epi16(_mm_unpackhi_epi16(d, roundAt), k.neighbourAndRound));
    const __m128i blended = _mm_packs_epi32(Sse2DivideBy1024(low), Sse2DivideBy1024(high));
    StoreSse2Register<K>(rows.out + x, Sse2Select(Sse2SpreadToPixels<K>(edge), blended, c));
}

// The names by which the smoothing and preview shells (engine/smooth_shell.h,
// engine/preview_shell.h) reach the SSE2 functions above. Each only forwards,
// always inlined, so a shell compiles to what a kernel written against these
// functions directly would.
struct Sse2Lanes {
    using Register = __m128i;
    using EdgeConstants = Sse2EdgeConstants;
    using BlendConstants = Sse2BlendConstants;
    static constexpr int32_t kBlockPixels = kSse2BlockPixels;
    // The blend out of line: kept in, its registers would crowd the copy
    // path of the far more common blocks without an edge pixel.
    static constexpr bool kBlendOutOfLine = true;

    __attribute__((always_inline)) static EdgeConstants MakeEdgeConstants(const morvinta::engine::PassParams& p) {
        return MakeSse2EdgeConstants(p);
    }
    __attribute__((always_inline)) static BlendConstants MakeBlendConstants(int32_t strength) {
        return MakeSse2BlendConstants(strength);
    }
    __attribute__((always_inline)) static Register EdgeLanes(const BandRows& rows, int32_t x,
                                                             const EdgeConstants& k) {
        return Sse2EdgeLanes(rows, x, k);
    }
    __attribute__((always_inline)) static bool NoneSet(Register lanes) { return Sse2NoneSet(lanes); }
    __attribute__((always_inline)) static void CopyBlock(const YcPixel* from, YcPixel* to) { CopySse2Block(from, to); }
    template <int K>
    __attribute__((always_inline)) static void BlendRegister(const BandRows& rows, int32_t x, Register edge,
                                                             const BlendConstants& k) {
        BlendSse2Register<K>(rows, x, edge, k);
    }
    template <int K>
    __attribute__((always_inline)) static void StoreRegister(YcPixel* first, Register value) {
        StoreSse2Register<K>(first, value);
    }
    template <int K>
    __attribute__((always_inline)) static Register SpreadToPixels(Register lanes) {
        return Sse2SpreadToPixels<K>(lanes);
    }
    template <int K>
    __attribute__((always_inline)) static Register AtYWords(int16_t v) {
        return Sse2AtYWords<K>(v);
    }
    __attribute__((always_inline)) static Register Zero() { return _mm_setzero_si128(); }
    __attribute__((always_inline)) static Register And(Register a, Register b) { return _mm_and_si128(a, b); }
};

}  // namespace

#endif  // MORVINTA_ENGINE_LANES_SSE2_H
