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
Reg Sll16(Reg a, int32_t count) { return _mm_sll_epi16(a, _mm_cvtsi32_si128(count)); }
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

constexpr int Shuffle(int d3, int d2, int d1, int d0) { return (d3 << 6) | (d2 << 4) | (d1 << 2) | d0; }

// Word masks of the three-way interleave: a group of eight pixels is three
// registers of y, cb, cr words, and each register holds y, cb and cr at the
// positions {0, 3, 6}, {1, 4, 7} or {2, 5} in turn.
struct PixelOps {
    Reg low, high;  // the low or high word of every 32-bit lane
    Reg at036, at147, at25;
};

PixelOps MakePixelOps() {
    PixelOps m;
    m.low = Set32(0x0000FFFF);
    m.high = Set32(static_cast<int32_t>(0xFFFF0000u));
    m.at036 = SetWords(-1, 0, 0, -1, 0, 0, -1, 0);
    m.at147 = SetWords(0, -1, 0, 0, -1, 0, 0, -1);
    m.at25 = SetWords(0, 0, -1, 0, 0, -1, 0, 0);
    return m;
}

// Three registers of interleaved pixels to y, cb and cr in pixel order. The
// masks gather each channel in a fixed order (y0 y3 y6 y1 y4 y7 y2 y5, and
// likewise rotated for cb and cr), which two dword shuffles undo.
void Deinterleave(const PixelOps& m, Reg w0, Reg w1, Reg w2, Reg& y, Reg& cb, Reg& cr) {
    const Reg yp = Or(Or(And(w0, m.at036), And(w1, m.at147)), And(w2, m.at25));
    const Reg up = Or(Or(And(w0, m.at147), And(w1, m.at25)), And(w2, m.at036));
    const Reg vp = Or(Or(And(w0, m.at25), And(w1, m.at036)), And(w2, m.at147));
    y = Or(And(Shuffle32<Shuffle(1, 2, 3, 0)>(yp), m.low), And(Shuffle32<Shuffle(2, 3, 0, 1)>(yp), m.high));
    cb = Or(Srli32<16>(Shuffle32<Shuffle(1, 2, 3, 0)>(up)), Slli32<16>(Shuffle32<Shuffle(3, 0, 1, 2)>(up)));
    cr = Or(And(Shuffle32<Shuffle(2, 3, 0, 1)>(vp), m.low), And(Shuffle32<Shuffle(3, 0, 1, 2)>(vp), m.high));
}

// The inverse of Deinterleave.
void Interleave(const PixelOps& m, Reg y, Reg cb, Reg cr, Reg& w0, Reg& w1, Reg& w2) {
    const Reg yp = Or(And(Shuffle32<Shuffle(1, 2, 3, 0)>(y), m.low), And(Shuffle32<Shuffle(2, 3, 0, 1)>(y), m.high));
    const Reg up = Or(Srli32<16>(Shuffle32<Shuffle(3, 0, 1, 2)>(cb)), Slli32<16>(Shuffle32<Shuffle(1, 2, 3, 0)>(cb)));
    const Reg vp = Or(And(Shuffle32<Shuffle(2, 3, 0, 1)>(cr), m.low), And(Shuffle32<Shuffle(3, 0, 1, 2)>(cr), m.high));
    w0 = Or(Or(And(yp, m.at036), And(up, m.at147)), And(vp, m.at25));
    w1 = Or(Or(And(yp, m.at147), And(up, m.at25)), And(vp, m.at036));
    w2 = Or(Or(And(yp, m.at25), And(up, m.at036)), And(vp, m.at147));
}

void LoadPixels(const PixelOps& m, const YcPixel* p, Reg& y, Reg& cb, Reg& cr) {
    Reg w0, w1, w2;
    Load3(p, w0, w1, w2);
    Deinterleave(m, w0, w1, w2, y, cb, cr);
}

void StorePixels(const PixelOps& m, YcPixel* p, Reg y, Reg cb, Reg cr) {
    Reg w0, w1, w2;
    Interleave(m, y, cb, cr, w0, w1, w2);
    Store3(p, w0, w1, w2);
}

}  // namespace
}  // namespace morvinta::kit

#include "convert_vector.h"

namespace morvinta::kit {

const VectorYuvKernels kSse2YuvKernels[2] = {VectorKernelsOf<uint8_t>(), VectorKernelsOf<uint16_t>()};

}  // namespace morvinta::kit
