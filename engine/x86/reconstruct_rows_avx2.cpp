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
};

void Avx2MaskRow(const YcPixel* row, const YcPixel* below, int32_t width, int32_t threshold, uint8_t* out,
                 int16_t* planes) {
    VectorMaskRow<Avx2Lanes>(row, below, width, threshold, out, planes);
}

}  // namespace

namespace morvinta::engine {

void ReconstructRowsAvx2(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width, int32_t height,
                         int32_t firstRow, int32_t lastRow, const ReconstructParams& params) {
    ReconstructRows<Avx2MaskRow>(source, destination, stride, width, height, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
