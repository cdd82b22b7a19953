// The planar YUV conversion kernels in SSE2: eight pixels to a register.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "convert_x86.h"
#include "morvinta/host.h"

namespace morvinta::kit {
namespace {

using Reg = __m128i;
constexpr int kLanes = 8;

Reg Set16(int16_t v) { return _mm_set1_epi16(v); }
Reg Set32(int32_t v) { return _mm_set1_epi32(v); }
Reg SetWords(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f, int16_t g, int16_t h) {
    return _mm_setr_epi16(a, b, c, d, e, f, g, h);
}
Reg And(Reg a, Reg b) { return _mm_and_si128(a, b); }
Reg AndNot(Reg a, Reg b) { return _mm_andnot_si128(a, b); }
Reg Or(Reg a, Reg b) { return _mm_or_si128(a, b); }
Reg Xor(Reg a, Reg b) { return _mm_xor_si128(a, b); }
Reg Add32(Reg a, Reg b) { return _mm_add_epi32(a, b); }
Reg Sub32(Reg a, Reg b) { return _mm_sub_epi32(a, b); }
Reg Madd(Reg a, Reg b) { return _mm_madd_epi16(a, b); }
Reg Sra32(Reg a, int32_t count) { return _mm_sra_epi32(a, _mm_cvtsi32_si128(count)); }
template <int N>
Reg Srai32(Reg a) { return _mm_srai_epi32(a, N); }
template <int N>
Reg Srli32(Reg a) { return _mm_srli_epi32(a, N); }
template <int N>
Reg Slli32(Reg a) { return _mm_slli_epi32(a, N); }
template <int N>
Reg Slli16(Reg a) { return _mm_slli_epi16(a, N); }
template <int Imm>
Reg Shuffle32(Reg a) { return _mm_shuffle_epi32(a, Imm); }
Reg Unpacklo16(Reg a, Reg b) { return _mm_unpacklo_epi16(a, b); }
Reg Unpackhi16(Reg a, Reg b) { return _mm_unpackhi_epi16(a, b); }
Reg Packs32(Reg a, Reg b) { return _mm_packs_epi32(a, b); }
Reg PacksNatural32(Reg a, Reg b) { return _mm_packs_epi32(a, b); }
Reg Min16(Reg a, Reg b) { return _mm_min_epi16(a, b); }
Reg Max16(Reg a, Reg b) { return _mm_max_epi16(a, b); }
Reg CmpEq16(Reg a, Reg b) { return _mm_cmpeq_epi16(a, b); }
Reg CmpEq32(Reg a, Reg b) { return _mm_cmpeq_epi32(a, b); }

Reg LoadBytes(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
Reg LoadWords(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void StoreBytes(uint8_t* p, Reg v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v)); }
void StoreWords(uint8_t* p, Reg v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

void Load3(const YcPixel* p, Reg& w0, Reg& w1, Reg& w2) {
    const __m128i* v = reinterpret_cast<const __m128i*>(p);
    w0 = _mm_loadu_si128(v);
    w1 = _mm_loadu_si128(v + 1);
    w2 = _mm_loadu_si128(v + 2);
}
void Store3(YcPixel* p, Reg w0, Reg w1, Reg w2) {
    __m128i* v = reinterpret_cast<__m128i*>(p);
    _mm_storeu_si128(v, w0);
    _mm_storeu_si128(v + 1, w1);
    _mm_storeu_si128(v + 2, w2);
}

// Each value twice: the first half of `c` in `low`, the second in `high`.
void Dup(Reg c, Reg& low, Reg& high) {
    low = _mm_unpacklo_epi16(c, c);
    high = _mm_unpackhi_epi16(c, c);
}

// table[index] for eight 16-bit indices, one load at a time: SSE2 has no
// gather.
Reg Lookup(const int16_t* table, Reg index) {
    return _mm_setr_epi16(table[_mm_extract_epi16(index, 0)], table[_mm_extract_epi16(index, 1)],
                          table[_mm_extract_epi16(index, 2)], table[_mm_extract_epi16(index, 3)],
                          table[_mm_extract_epi16(index, 4)], table[_mm_extract_epi16(index, 5)],
                          table[_mm_extract_epi16(index, 6)], table[_mm_extract_epi16(index, 7)]);
}

}  // namespace
}  // namespace morvinta::kit

#include "convert_vector.h"

namespace morvinta::kit {

const VectorYuvKernels kSse2YuvKernels[2] = {VectorKernelsOf<uint8_t>(), VectorKernelsOf<uint16_t>()};

}  // namespace morvinta::kit
