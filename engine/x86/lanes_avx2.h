// The edge test and the blend on 16 pixels at a time in AVX2 registers, exact
// with respect to the scalar rules for every 16-bit input. Only the AVX2
// kernels include this, compiled with -mavx2.
//
// A block of 16 pixels is 48 words, three registers in memory order. Y sits
// at words 0, 3, .., 15 of register 0, at 2, 5, .., 14 of register 1 and at
// 1, 4, .., 13 of register 2: three disjoint sets that cover all 16 word
// positions, so two blends gather every Y of the block into one register
// without any shuffle. Word p of that register holds the Y of pixel
// (16 k + p) / 3 for the register k whose set holds p. The edge test works on
// the gathered words lane by lane, so its order does not matter as long as
// every neighbour is gathered the same way; only the result is spread back.
#ifndef MORVINTA_ENGINE_LANES_AVX2_H
#define MORVINTA_ENGINE_LANES_AVX2_H

#include <immintrin.h>

#include <cstdint>

#include "band_rows.h"
#include "morvinta/kernel_levels.h"

// Internal linkage throughout, for the reason given in band_rows.h.
namespace {

constexpr int32_t kAvx2BlockPixels = 16;

// Register k (0 to 2) of the block that starts at pixel `first`.
template <int K>
__m256i LoadAvx2Register(const YcPixel* first) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(reinterpret_cast<const char*>(first) + 32 * K));
}

template <int K>
void StoreAvx2Register(YcPixel* first, __m256i value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(reinterpret_cast<char*>(first) + 32 * K), value);
}

// `value` at the Y words of register k, 0 elsewhere.
template <int K>
__m256i Avx2AtYWords(int16_t v) {
    if (K == 0) return _mm256_setr_epi16(v, 0, 0, v, 0, 0, v, 0, 0, v, 0, 0, v, 0, 0, v);
    if (K == 1) return _mm256_setr_epi16(0, 0, v, 0, 0, v, 0, 0, v, 0, 0, v, 0, 0, v, 0);
    return _mm256_setr_epi16(0, v, 0, 0, v, 0, 0, v, 0, 0, v, 0, 0, v, 0, 0);
}

// The Y of the 16 pixels from `first`, in gathered order.
inline __m256i Avx2GatherY(const YcPixel* first) {
    const __m256i fromFirstTwo =
        _mm256_blendv_epi8(LoadAvx2Register<0>(first), LoadAvx2Register<1>(first), Avx2AtYWords<1>(-1));
    return _mm256_blendv_epi8(fromFirstTwo, LoadAvx2Register<2>(first), Avx2AtYWords<2>(-1));
}

inline void CopyAvx2Block(const YcPixel* from, YcPixel* to) {
    StoreAvx2Register<0>(to, LoadAvx2Register<0>(from));
    StoreAvx2Register<1>(to, LoadAvx2Register<1>(from));
    StoreAvx2Register<2>(to, LoadAvx2Register<2>(from));
}

// |a - b| of signed words, as an unsigned word: it can reach 65535.
inline __m256i Avx2AbsDiff(__m256i a, __m256i b) {
    return _mm256_sub_epi16(_mm256_max_epi16(a, b), _mm256_min_epi16(a, b));
}

inline bool Avx2NoneSet(__m256i lanes) { return _mm256_testz_si256(lanes, lanes) != 0; }
inline bool Avx2AllSet(__m256i lanes) { return _mm256_testc_si256(lanes, _mm256_set1_epi32(-1)) != 0; }

// The largest b with 2 b^2 < tA^2 (0 when tA is 0). A pixel whose gradient
// components are both at most b fails the gradient test, which lets the
// kernels pass over flat blocks without forming any square.
inline int32_t FlatGradientBound(int32_t thresholdA2) {
    int32_t low = 0, high = 4096;  // 2 x 4096^2 exceeds every tA^2
    while (low < high) {
        const int32_t mid = (low + high + 1) / 2;
        if (2 * mid * mid < thresholdA2) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

struct Avx2EdgeConstants {
    __m256i thresholdA2;   // 32-bit lanes
    __m256i thresholdB2;   // 32-bit lanes
    __m256i angleWeights;  // word pairs (g, -256)
    __m256i angleBound;    // 32-bit lanes, 32768 x (256 - g)
    __m256i flatBound;     // words, FlatGradientBound(tA^2)
    bool angleMaskOn;
    bool gradientCanFail;  // tA > 0
};

inline Avx2EdgeConstants MakeAvx2EdgeConstants(const morvinta::engine::PassParams& p) {
    const bool maskOn = p.angleFactor >= 0;
    const int32_t g = maskOn ? p.angleFactor : 256;
    return Avx2EdgeConstants{_mm256_set1_epi32(p.thresholdA2),
                             _mm256_set1_epi32(p.thresholdB2),
                             _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(g) | 0xFF000000u)),
                             _mm256_set1_epi32(32768 * (256 - g)),
                             _mm256_set1_epi16(static_cast<int16_t>(FlatGradientBound(p.thresholdA2))),
                             maskOn,
                             p.thresholdA2 > 0};
}

// 0xFFFF where a'^2 + b'^2 < t2, a' and b' being the unsigned words a and b
// clamped to 4096. No threshold exceeds 4096, so a larger magnitude passes
// whatever the other, and the clamped squares fit the signed multiply-add.
inline __m256i Avx2BelowThreshold(__m256i a, __m256i b, __m256i threshold2) {
    const __m256i cap = _mm256_set1_epi16(4096);
    const __m256i ca = _mm256_min_epu16(a, cap);
    const __m256i cb = _mm256_min_epu16(b, cap);
    const __m256i low = _mm256_unpacklo_epi16(ca, cb);
    const __m256i high = _mm256_unpackhi_epi16(ca, cb);
    return _mm256_packs_epi32(_mm256_cmpgt_epi32(threshold2, _mm256_madd_epi16(low, low)),
                              _mm256_cmpgt_epi32(threshold2, _mm256_madd_epi16(high, high)));
}

// 0xFFFF where min(a, b) x g > max(a, b) x 256 for the unsigned words a, b.
// Shifting both by -32768 makes them signed words m - 32768 that the
// multiply-add takes; the shift adds 32768 x (g - 256) to mn g - mx 256, which
// the bound takes back. No product leaves 32 bits.
inline __m256i Avx2AwayFromAxes(__m256i a, __m256i b, const Avx2EdgeConstants& k) {
    const __m256i bias = _mm256_set1_epi16(-32768);
    const __m256i sa = _mm256_xor_si256(a, bias);
    const __m256i sb = _mm256_xor_si256(b, bias);
    const __m256i mn = _mm256_min_epi16(sa, sb);
    const __m256i mx = _mm256_max_epi16(sa, sb);
    const __m256i low = _mm256_madd_epi16(_mm256_unpacklo_epi16(mn, mx), k.angleWeights);
    const __m256i high = _mm256_madd_epi16(_mm256_unpackhi_epi16(mn, mx), k.angleWeights);
    return _mm256_packs_epi32(_mm256_cmpgt_epi32(low, k.angleBound), _mm256_cmpgt_epi32(high, k.angleBound));
}

// The edge test for pixels x to x + 15 of an interior row, in gathered
// order: 0xFFFF for an edge pixel. Returns as soon as no pixel can pass,
// which in most blocks of a picture is right after the gradient.
__attribute__((always_inline)) inline __m256i Avx2EdgeLanes(const BandRows& rows, int32_t x, const Avx2EdgeConstants& k) {
    const __m256i ly = Avx2GatherY(rows.row + x - 1);
    const __m256i ry = Avx2GatherY(rows.row + x + 1);
    const __m256i uy = Avx2GatherY(rows.above + x);
    const __m256i dy = Avx2GatherY(rows.below + x);
    const __m256i gradientX = Avx2AbsDiff(ry, ly);
    const __m256i gradientY = Avx2AbsDiff(dy, uy);
    // Cheap test first, for the flat blocks that make up most pictures.
    if (k.gradientCanFail &&
        Avx2NoneSet(_mm256_subs_epu16(_mm256_max_epu16(gradientX, gradientY), k.flatBound))) {
        return _mm256_setzero_si256();
    }
    __m256i fail = Avx2BelowThreshold(gradientX, gradientY, k.thresholdA2);
    if (Avx2AllSet(fail)) return _mm256_setzero_si256();

    const __m256i cy = Avx2GatherY(rows.row + x);
    const __m256i horizontal = _mm256_max_epu16(Avx2AbsDiff(ly, cy), Avx2AbsDiff(ry, cy));
    const __m256i vertical = _mm256_max_epu16(Avx2AbsDiff(uy, cy), Avx2AbsDiff(dy, cy));
    fail = _mm256_or_si256(fail, Avx2BelowThreshold(horizontal, vertical, k.thresholdB2));
    if (!k.angleMaskOn) return _mm256_xor_si256(fail, _mm256_set1_epi32(-1));
    const __m256i pass =
        _mm256_and_si256(Avx2AwayFromAxes(gradientX, gradientY, k), Avx2AwayFromAxes(horizontal, vertical, k));
    return _mm256_andnot_si256(fail, pass);
}

// Byte controls that copy gathered word positions 0-7 (or 8-15) to the
// three words of each pixel in register k; 0x80 clears a byte whose pixel
// lies in the other half. The Y of pixel j sits at word 3 j mod 16.
struct Avx2ByteControl {
    uint8_t bytes[32];
};

constexpr Avx2ByteControl MakeSpreadControl(int32_t k, bool fromHighHalf) {
    Avx2ByteControl control{};
    for (int32_t b = 0; b < 32; ++b) {
        const int32_t pixel = (16 * k + b / 2) / 3;
        const int32_t position = (3 * pixel) % 16;
        const bool inHighHalf = position >= 8;
        control.bytes[b] =
            inHighHalf == fromHighHalf ? static_cast<uint8_t>(2 * (position % 8) + (b & 1)) : uint8_t{0x80};
    }
    return control;
}

constexpr Avx2ByteControl kSpreadControls[3][2] = {
    {MakeSpreadControl(0, false), MakeSpreadControl(0, true)},
    {MakeSpreadControl(1, false), MakeSpreadControl(1, true)},
    {MakeSpreadControl(2, false), MakeSpreadControl(2, true)},
};

inline __m256i LoadControl(const Avx2ByteControl& control) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(control.bytes));
}

// Per-pixel lanes in gathered order, spread to all three words of each pixel
// of register k.
template <int K>
__m256i Avx2SpreadToPixels(__m256i lanes) {
    const __m256i lowHalf = _mm256_permute2x128_si256(lanes, lanes, 0x00);
    const __m256i highHalf = _mm256_permute2x128_si256(lanes, lanes, 0x11);
    return _mm256_or_si256(_mm256_shuffle_epi8(lowHalf, LoadControl(kSpreadControls[K][0])),
                           _mm256_shuffle_epi8(highHalf, LoadControl(kSpreadControls[K][1])));
}

struct Avx2BlendConstants {
    __m256i centreAndNeighbour;  // word pairs (4 (256 - s), s)
    __m256i neighbours;          // word pairs (s, s)
    __m256i neighbourAndRound;   // word pairs (s, 512)
};

inline Avx2BlendConstants MakeAvx2BlendConstants(int32_t strength) {
    auto pair = [](int32_t low, int32_t high) { return _mm256_set1_epi32(low | (high << 16)); };
    return Avx2BlendConstants{pair(4 * (256 - strength), strength), pair(strength, strength), pair(strength, 512)};
}

// Division by 1024 that truncates toward zero, as C++ division does.
inline __m256i Avx2DivideBy1024(__m256i t) {
    return _mm256_sign_epi32(_mm256_srli_epi32(_mm256_abs_epi32(t), 10), t);
}

// Register k of the blended block at pixel x: every word blended, Y, Cb and
// Cr alike, only Y words getting the rounding term; then the words of the
// pixels in `edge` (gathered order) taken from it and the rest copied.
template <int K>
void BlendAvx2Register(const BandRows& rows, int32_t x, __m256i edge, const Avx2BlendConstants& k) {
    const __m256i c = LoadAvx2Register<K>(rows.row + x);
    const __m256i l = LoadAvx2Register<K>(rows.row + x - 1);
    const __m256i r = LoadAvx2Register<K>(rows.row + x + 1);
    const __m256i u = LoadAvx2Register<K>(rows.above + x);
    const __m256i d = LoadAvx2Register<K>(rows.below + x);
    const __m256i roundAt = Avx2AtYWords<K>(1);
    const __m256i low = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(c, l), k.centreAndNeighbour),
                         _mm256_madd_epi16(_mm256_unpacklo_epi16(r, u), k.neighbours)),
        _mm256_madd_epi16(_mm256_unpacklo_epi16(d, roundAt), k.neighbourAndRound));
    const __m256i high = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(c, l), k.centreAndNeighbour),
                         _mm256_madd_epi16(_mm256_unpackhi_epi16(r, u), k.neighbours)),
        _mm256_madd_epi16(_mm256_unpackhi_epi16(d, roundAt), k.neighbourAndRound));
    const __m256i blended = _mm256_packs_epi32(Avx2DivideBy1024(low), Avx2DivideBy1024(high));
    StoreAvx2Register<K>(rows.out + x, _mm256_blendv_epi8(c, blended, Avx2SpreadToPixels<K>(edge)));
}

// The names by which the smoothing and preview shells (engine/smooth_shell.h,
// engine/preview_shell.h) reach the AVX2 functions above. Each only forwards,
// always inlined, so a shell compiles to what a kernel written against these
// functions directly would.
struct Avx2Lanes {
    using Register = __m256i;
    using EdgeConstants = Avx2EdgeConstants;
    using BlendConstants = Avx2BlendConstants;
    static constexpr int32_t kBlockPixels = kAvx2BlockPixels;
    // The blend out of line: kept in, its registers would crowd the copy
    // path of the far more common blocks without an edge pixel.
    static constexpr bool kBlendOutOfLine = true;

    __attribute__((always_inline)) static EdgeConstants MakeEdgeConstants(const morvinta::engine::PassParams& p) {
        return MakeAvx2EdgeConstants(p);
    }
    __attribute__((always_inline)) static BlendConstants MakeBlendConstants(int32_t strength) {
        return MakeAvx2BlendConstants(strength);
    }
    __attribute__((always_inline)) static Register EdgeLanes(const BandRows& rows, int32_t x,
                                                             const EdgeConstants& k) {
        return Avx2EdgeLanes(rows, x, k);
    }
    __attribute__((always_inline)) static bool NoneSet(Register lanes) { return Avx2NoneSet(lanes); }
    __attribute__((always_inline)) static void CopyBlock(const YcPixel* from, YcPixel* to) { CopyAvx2Block(from, to); }
    template <int K>
    __attribute__((always_inline)) static void BlendRegister(const BandRows& rows, int32_t x, Register edge,
                                                             const BlendConstants& k) {
        BlendAvx2Register<K>(rows, x, edge, k);
    }
    template <int K>
    __attribute__((always_inline)) static void StoreRegister(YcPixel* first, Register value) {
        StoreAvx2Register<K>(first, value);
    }
    template <int K>
    __attribute__((always_inline)) static Register SpreadToPixels(Register lanes) {
        return Avx2SpreadToPixels<K>(lanes);
    }
    template <int K>
    __attribute__((always_inline)) static Register AtYWords(int16_t v) {
        return Avx2AtYWords<K>(v);
    }
    __attribute__((always_inline)) static Register Zero() { return _mm256_setzero_si256(); }
    __attribute__((always_inline)) static Register And(Register a, Register b) { return _mm256_and_si256(a, b); }
};

}  // namespace

#endif  // MORVINTA_ENGINE_LANES_AVX2_H
