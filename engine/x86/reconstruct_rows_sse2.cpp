// The reconstruction with its mask rows built 8 pixels at a time in SSE2.
// Compiled with -msse2.
#include <emmintrin.h>

#include "../level_kernels.h"
#include "reconstruct_lanes_x86.h"

namespace {

// Supplies the SSE2 operations that VectorMaskRows is written against and passes the resulting
// mask builder to ReconstructRows as a template argument. Split fills the planes with scalar code;
// the saturating word operations and AllZero then let NearLanes skip the products, and otherwise
// DifferLanes unpacks, multiplies and packs down to word truths. StoreBits overwrites the mask
// bytes with the right-edge bits before OrBits adds the below-edge bits, so that order must hold.
struct Sse2Lanes {
    using V = __m128i;
    static constexpr int32_t kPixels = 8;
    static V Load(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static V Set32(int32_t v) { return _mm_set1_epi32(v); }
    static V UnpackLo(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V UnpackHi(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    static V MulAdd(V pairs, V weights) { return _mm_madd_epi16(pairs, weights); }
    static V Add(V a, V b) { return _mm_add_epi32(a, b); }
    static V Sub(V a, V b) { return _mm_sub_epi32(a, b); }
    // The arithmetic shift rounds toward negative infinity, so -1 stays -1 rather than becoming 0.
    static V Shift10(V a) { return _mm_srai_epi32(a, 10); }
    // The sign is 0 or -1 per lane: for -5 the xor gives 4, and subtracting -1 gives 5.
    static V Abs(V a) {
        const V sign = _mm_srai_epi32(a, 31);
        return _mm_sub_epi32(_mm_xor_si128(a, sign), sign);
    }
    static V Max(V a, V b) {
        const V more = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(more, a), _mm_andnot_si128(more, b));
    }
    static V Greater(V a, V b) { return _mm_cmpgt_epi32(a, b); }
    static V Zero() { return _mm_setzero_si128(); }
    static V Set16(int16_t v) { return _mm_set1_epi16(v); }
    // |a - b| of signed words, as unsigned ones.
    static V AbsDiff16(V a, V b) { return _mm_sub_epi16(_mm_max_epi16(a, b), _mm_min_epi16(a, b)); }
    static V AddSat16(V a, V b) { return _mm_adds_epu16(a, b); }
    static V SubSat16(V a, V b) { return _mm_subs_epu16(a, b); }
    // Each zero byte sets one of 16 mask bits, so 0xFFFF means the whole register is zero.
    static bool AllZero(V a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) == 0xFFFF; }
    static V Pack32(V low, V high) { return _mm_packs_epi32(low, high); }
    // The 8 words' truths as bytes holding `bit` or 0.
    static V Bytes(V truths, uint8_t bit) {
        // Signed saturation keeps a truth of -1 as the byte 0xFF; the zero operand fills the upper
        // 8 bytes.
        return _mm_and_si128(_mm_packs_epi16(truths, _mm_setzero_si128()), _mm_set1_epi8(static_cast<char>(bit)));
    }
    static void StoreBits(uint8_t* out, V truths, uint8_t bit) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), Bytes(truths, bit));
    }
    static void OrBits(uint8_t* out, V truths, uint8_t bit) {
        // Loads and stores just 8 bytes, so mask bytes beyond these 8 pixels stay untouched.
        const V had = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_or_si128(had, Bytes(truths, bit)));
    }
    // SSE2 has no byte shuffle to gather every third word with.
    static void Split(const YcPixel* row, int32_t width, const Planes& to) { SplitPlanes(row, 0, width, to); }
};

void Sse2MaskRows(const YcPixel* source, int32_t stride, int32_t width, int32_t height, int32_t top, int32_t bottom,
                  int32_t threshold, uint8_t* bits, int16_t* planes) {
    VectorMaskRows<Sse2Lanes>(source, stride, width, height, top, bottom, threshold, bits, planes);
}

}  // namespace

namespace morvinta::engine {

void ReconstructRowsSse2(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width, int32_t height,
                         int32_t firstRow, int32_t lastRow, const ReconstructParams& params) {
    ReconstructRows<Sse2MaskRows>(source, destination, stride, width, height, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
