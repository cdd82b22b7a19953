// The reconstruction with its mask rows built 16 pixels at a time in AVX2.
// Compiled with -mavx2.
#include <immintrin.h>

#include "../level_kernels.h"
#include "reconstruct_lanes_x86.h"

namespace {

// The unpacks and packs work within each 128-bit half, and undo each other
// there, so the words keep their order.
struct Avx2Lanes {
    using V = __m256i;
    static constexpr int32_t kPixels = 16;
    static V Load(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static V Set32(int32_t v) { return _mm256_set1_epi32(v); }
    static V UnpackLo(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V UnpackHi(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V MulAdd(V pairs, V weights) { return _mm256_madd_epi16(pairs, weights); }
    static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_epi32(a, b); }
    static V Shift10(V a) { return _mm256_srai_epi32(a, 10); }
    static V Abs(V a) { return _mm256_abs_epi32(a); }
    static V Max(V a, V b) { return _mm256_max_epi32(a, b); }
    static V Greater(V a, V b) { return _mm256_cmpgt_epi32(a, b); }
    static V Zero() { return _mm256_setzero_si256(); }
    static V Set16(int16_t v) { return _mm256_set1_epi16(v); }
    // |a - b| of signed words, as unsigned ones.
    static V AbsDiff16(V a, V b) { return _mm256_sub_epi16(_mm256_max_epi16(a, b), _mm256_min_epi16(a, b)); }
    static V AddSat16(V a, V b) { return _mm256_adds_epu16(a, b); }
    static V SubSat16(V a, V b) { return _mm256_subs_epu16(a, b); }
    static bool AllZero(V a) { return _mm256_testz_si256(a, a) != 0; }
    static V Pack32(V low, V high) { return _mm256_packs_epi32(low, high); }
    // The 16 words' truths as bytes holding `bit` or 0: packed within each
    // half, then the halves' low quarters brought together.
    static __m128i Bytes(V truths, uint8_t bit) {
        const V packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(truths, _mm256_setzero_si256()), 0x08);
        return _mm_and_si128(_mm256_castsi256_si128(packed), _mm_set1_epi8(static_cast<char>(bit)));
    }
    static void StoreBits(uint8_t* out, V truths, uint8_t bit) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Bytes(truths, bit));
    }
    static void OrBits(uint8_t* out, V truths, uint8_t bit) {
        const __m128i had = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(had, Bytes(truths, bit)));
    }
    static void Split(const YcPixel* row, int32_t width, const Planes& to);
};

// Byte shuffles of each 128-bit half that put word picks[i] of the half at
// word i, for the three planes' orders below.
struct WordOrders {
    alignas(32) int8_t bytes[3][32];
};

constexpr WordOrders MakeWordOrders() {
    constexpr int8_t kPicks[3][8] = {{0, 3, 6, 1, 4, 7, 2, 5}, {1, 4, 7, 2, 5, 0, 3, 6}, {2, 5, 0, 3, 6, 1, 4, 7}};
    WordOrders orders{};
    for (int32_t plane = 0; plane < 3; ++plane) {
        for (int32_t i = 0; i < 32; ++i) {
            orders.bytes[plane][i] = static_cast<int8_t>(2 * kPicks[plane][(i % 16) / 2] + i % 2);
        }
    }
    return orders;
}

constexpr WordOrders kWordOrders = MakeWordOrders();

// 16 pixels at a time: 8 in each 128-bit half, whose 24 words lie in three
// pieces a, b and c. Y is words 0, 3, 6 of a, 1, 4, 7 of b and 2, 5 of c, at
// places no two pieces share: two blends bring them into one vector, and one
// shuffle puts them in order. Cb and Cr are the words after them.
void Avx2Lanes::Split(const YcPixel* row, int32_t width, const Planes& to) {
    auto order = [](int32_t plane) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(kWordOrders.bytes[plane])); };
    const __m256i yOrder = order(0), cbOrder = order(1), crOrder = order(2);
    auto pieces = [](const YcPixel* p, int32_t piece) {
        const auto* low = reinterpret_cast<const __m128i*>(p) + piece;
        const auto* high = reinterpret_cast<const __m128i*>(p + 8) + piece;
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(low)), _mm_loadu_si128(high), 1);
    };
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i a = pieces(row + x, 0), b = pieces(row + x, 1), c = pieces(row + x, 2);
        const __m256i y = _mm256_blend_epi16(_mm256_blend_epi16(a, b, 0x92), c, 0x24);
        const __m256i cb = _mm256_blend_epi16(_mm256_blend_epi16(a, b, 0x24), c, 0x49);
        const __m256i cr = _mm256_blend_epi16(_mm256_blend_epi16(a, b, 0x49), c, 0x92);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to.y + x), _mm256_shuffle_epi8(y, yOrder));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to.cb + x), _mm256_shuffle_epi8(cb, cbOrder));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to.cr + x), _mm256_shuffle_epi8(cr, crOrder));
    }
    SplitPlanes(row, x, width, to);
}

void Avx2MaskRows(const YcPixel* source, int32_t stride, int32_t width, int32_t height, int32_t top, int32_t bottom,
                  int32_t threshold, uint8_t* bits, int16_t* planes) {
    VectorMaskRows<Avx2Lanes>(source, stride, width, height, top, bottom, threshold, bits, planes);
}

}  // namespace

namespace morvinta::engine {

void ReconstructRowsAvx2(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width, int32_t height,
                         int32_t firstRow, int32_t lastRow, const ReconstructParams& params) {
    ReconstructRows<Avx2MaskRows>(source, destination, stride, width, height, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
