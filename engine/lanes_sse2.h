// The edge test and the blend on 8 pixels at a time in SSE2 registers, exact
// with respect to the scalar rules for every 16-bit input. Only the SSE2
// workers include this, compiled with -msse2.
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

#include "band_params.h"
#include "morvinta/host.h"

// Internal linkage throughout, for the reason given in band_split.h.
namespace {

constexpr int32_t kSse2BlockPixels = 8;

struct Sse2Block {
    __m128i reg[3];
};

inline Sse2Block LoadSse2Block(const YcPixel* first) {
    const char* bytes = reinterpret_cast<const char*>(first);
    return Sse2Block{{_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16)),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 32))}};
}

inline void StoreSse2Block(YcPixel* first, const Sse2Block& block) {
    char* bytes = reinterpret_cast<char*>(first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), block.reg[0]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 16), block.reg[1]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 32), block.reg[2]);
}

// `value` at the Y words of register k, 0 elsewhere.
inline __m128i Sse2AtYWords(int32_t k, int16_t value) {
    const int16_t v = value;
    switch (k) {
        case 0:
            return _mm_setr_epi16(v, 0, 0, v, 0, 0, v, 0);
        case 1:
            return _mm_setr_epi16(0, v, 0, 0, v, 0, 0, v);
        default:
            return _mm_setr_epi16(0, 0, v, 0, 0, v, 0, 0);
    }
}

inline __m128i Sse2GatherY(const Sse2Block& block) {
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(block.reg[0], Sse2AtYWords(0, -1)),
                                     _mm_and_si128(block.reg[1], Sse2AtYWords(1, -1))),
                        _mm_and_si128(block.reg[2], Sse2AtYWords(2, -1)));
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

inline Sse2EdgeConstants MakeSse2EdgeConstants(const BandParams& p) {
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

// The edge test for the 8 pixels of block c, in gathered order: 0xFFFF for an
// edge pixel. l and r are the blocks one pixel to the left and right, u and d
// the blocks above and below. Returns as soon as no pixel can pass.
inline __m128i Sse2EdgeLanes(const Sse2Block& l, const Sse2Block& r, const Sse2Block& u, const Sse2Block& d,
                             const Sse2Block& c, const Sse2EdgeConstants& k) {
    const __m128i ly = Sse2GatherY(l);
    const __m128i ry = Sse2GatherY(r);
    const __m128i uy = Sse2GatherY(u);
    const __m128i dy = Sse2GatherY(d);
    const __m128i gradientX = Sse2AbsDiff(ry, ly);
    const __m128i gradientY = Sse2AbsDiff(dy, uy);
    __m128i fail = Sse2BelowThreshold(gradientX, gradientY, k.thresholdA2);
    if (Sse2AllSet(fail)) return _mm_setzero_si128();

    const __m128i cy = Sse2GatherY(c);
    const __m128i horizontal = Sse2MaxU16(Sse2AbsDiff(ly, cy), Sse2AbsDiff(ry, cy));
    const __m128i vertical = Sse2MaxU16(Sse2AbsDiff(uy, cy), Sse2AbsDiff(dy, cy));
    fail = _mm_or_si128(fail, Sse2BelowThreshold(horizontal, vertical, k.thresholdB2));
    if (!k.angleMaskOn) return _mm_xor_si128(fail, _mm_set1_epi32(-1));
    const __m128i pass =
        _mm_and_si128(Sse2AwayFromAxes(gradientX, gradientY, k), Sse2AwayFromAxes(horizontal, vertical, k));
    return _mm_andnot_si128(fail, pass);
}

// Spreads per-pixel lanes in gathered order to all three words of each
// pixel. Masked to register k's Y words, the lanes already sit at each
// pixel's Y word; copying every Y word to the two words after it, across
// register boundaries too, covers the pixel's Cb and Cr.
inline Sse2Block Sse2SpreadToPixels(__m128i lanes) {
    const __m128i y0 = _mm_and_si128(lanes, Sse2AtYWords(0, -1));
    const __m128i y1 = _mm_and_si128(lanes, Sse2AtYWords(1, -1));
    const __m128i y2 = _mm_and_si128(lanes, Sse2AtYWords(2, -1));
    auto spread = [](__m128i y) { return _mm_or_si128(y, _mm_or_si128(_mm_slli_si128(y, 2), _mm_slli_si128(y, 4))); };
    Sse2Block out;
    out.reg[0] = spread(y0);
    out.reg[1] = _mm_or_si128(spread(y1), _mm_srli_si128(y0, 12));  // word 6 of y0 to word 0
    out.reg[2] = _mm_or_si128(spread(y2), _mm_or_si128(_mm_srli_si128(y1, 12), _mm_srli_si128(y1, 14)));
    return out;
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

// The blend of every word of register k of a block, Y, Cb and Cr alike; only
// Y words get the rounding term, picked by the 1s of roundAt.
inline __m128i Sse2BlendWords(__m128i c, __m128i l, __m128i r, __m128i u, __m128i d, __m128i roundAt,
                              const Sse2BlendConstants& k) {
    const __m128i low =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(c, l), k.centreAndNeighbour),
                                    _mm_madd_epi16(_mm_unpacklo_epi16(r, u), k.neighbours)),
                      _mm_madd_epi16(_mm_unpacklo_epi16(d, roundAt), k.neighbourAndRound));
    const __m128i high =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(c, l), k.centreAndNeighbour),
                                    _mm_madd_epi16(_mm_unpackhi_epi16(r, u), k.neighbours)),
                      _mm_madd_epi16(_mm_unpackhi_epi16(d, roundAt), k.neighbourAndRound));
    return _mm_packs_epi32(Sse2DivideBy1024(low), Sse2DivideBy1024(high));
}

}  // namespace

#endif  // MORVINTA_ENGINE_LANES_SSE2_H
