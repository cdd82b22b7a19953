// The planar and semi-planar YUV conversion kernels in SSE2: eight pixels to a register.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "convert_x86.h"
#include "morvinta/kit/pixel.h"

namespace morvinta::kit {
namespace {

using Reg = __m128i;
constexpr int kLanes = 8;

Reg Set16(int16_t v) { return _mm_set1_epi16(v); }
Reg Set32(int32_t v) { return _mm_set1_epi32(v); }
Reg And(Reg a, Reg b) { return _mm_and_si128(a, b); }
Reg AndNot(Reg a, Reg b) { return _mm_andnot_si128(a, b); }
Reg Or(Reg a, Reg b) { return _mm_or_si128(a, b); }
Reg Xor(Reg a, Reg b) { return _mm_xor_si128(a, b); }
Reg Add32(Reg a, Reg b) { return _mm_add_epi32(a, b); }
Reg Sub32(Reg a, Reg b) { return _mm_sub_epi32(a, b); }
Reg Madd(Reg a, Reg b) { return _mm_madd_epi16(a, b); }
Reg Sra32(Reg a, int32_t count) { return _mm_sra_epi32(a, _mm_cvtsi32_si128(count)); }
Reg Sll16(Reg a, int32_t count) { return _mm_sll_epi16(a, _mm_cvtsi32_si128(count)); }
template <int N>
Reg Srai32(Reg a) { return _mm_srai_epi32(a, N); }
template <int N>
Reg Srli32(Reg a) { return _mm_srli_epi32(a, N); }
template <int N>
Reg Slli32(Reg a) { return _mm_slli_epi32(a, N); }
template <int N>
Reg Slli16(Reg a) { return _mm_slli_epi16(a, N); }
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

// Pixels are read and written eight bytes at a time, one pixel and the first
// word of the next, which unpacks sort into channels: no fewer instructions
// without SSSE3's byte shuffle. A group therefore reads and writes one word
// into the pixel after it, which must be in the row; the scalar kernel
// writes that pixel last.
constexpr size_t kPixelsPast = 1;

struct PixelOps {
    Reg low, high;  // the low or high word of every 32-bit lane
};

PixelOps MakePixelOps() { return PixelOps{Set32(0x0000FFFF), Set32(static_cast<int32_t>(0xFFFF0000u))}; }

Reg LoadPixel(const YcPixel* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

void LoadPixels(const PixelOps&, const YcPixel* p, Reg& y, Reg& cb, Reg& cr) {
    const Reg t01 = _mm_unpacklo_epi16(LoadPixel(p), LoadPixel(p + 1));  // y0 y1 cb0 cb1 cr0 cr1 - -
    const Reg t23 = _mm_unpacklo_epi16(LoadPixel(p + 2), LoadPixel(p + 3));
    const Reg t45 = _mm_unpacklo_epi16(LoadPixel(p + 4), LoadPixel(p + 5));
    const Reg t67 = _mm_unpacklo_epi16(LoadPixel(p + 6), LoadPixel(p + 7));
    const Reg yc03 = _mm_unpacklo_epi32(t01, t23), yc47 = _mm_unpacklo_epi32(t45, t67);  // y0-3 cb0-3
    const Reg cr03 = _mm_unpackhi_epi32(t01, t23), cr47 = _mm_unpackhi_epi32(t45, t67);
    y = _mm_unpacklo_epi64(yc03, yc47);
    cb = _mm_unpackhi_epi64(yc03, yc47);
    cr = _mm_unpacklo_epi64(cr03, cr47);
}

// In order, each store's last word overwritten by the next.
void StorePixels(const PixelOps&, YcPixel* p, Reg y, Reg cb, Reg cr) {
    const Reg zero = _mm_setzero_si128();
    const Reg yc03 = _mm_unpacklo_epi16(y, cb), yc47 = _mm_unpackhi_epi16(y, cb);
    const Reg cr03 = _mm_unpacklo_epi16(cr, zero), cr47 = _mm_unpackhi_epi16(cr, zero);
    const Reg pairs[4] = {_mm_unpacklo_epi32(yc03, cr03), _mm_unpackhi_epi32(yc03, cr03),
                          _mm_unpacklo_epi32(yc47, cr47), _mm_unpackhi_epi32(yc47, cr47)};
    for (int i = 0; i < 4; ++i) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 2 * i), pairs[i]);
        // Not movhpd: its intrinsic stores through a double*, which must be aligned.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 2 * i + 1), _mm_unpackhi_epi64(pairs[i], pairs[i]));
    }
}

}  // namespace
}  // namespace morvinta::kit

#include "convert_vector.h"

namespace morvinta::kit {

const VectorYuvKernels kSse2YuvKernels[2] = {VectorKernelsOf<uint8_t>(), VectorKernelsOf<uint16_t>()};

}  // namespace morvinta::kit
