// The planar and semi-planar YUV conversion kernels in AVX2: sixteen pixels
// to a register, as two 128-bit lanes of eight, and 16-bit samples looked up
// by gathers.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "convert_x86.h"
#include "morvinta/kit/pixel.h"

namespace morvinta::kit {
namespace {

using Reg = __m256i;
constexpr int kLanes = 16;

// 64-bit blocks 0, 2, 1, 3: undoes the lane-wise order of a pack.
constexpr int kNatural = (3 << 6) | (1 << 4) | (2 << 2) | 0;

Reg Set16(int16_t v) { return _mm256_set1_epi16(v); }
Reg Set32(int32_t v) { return _mm256_set1_epi32(v); }
Reg And(Reg a, Reg b) { return _mm256_and_si256(a, b); }
Reg AndNot(Reg a, Reg b) { return _mm256_andnot_si256(a, b); }
Reg Or(Reg a, Reg b) { return _mm256_or_si256(a, b); }
Reg Xor(Reg a, Reg b) { return _mm256_xor_si256(a, b); }
Reg Add32(Reg a, Reg b) { return _mm256_add_epi32(a, b); }
Reg Sub32(Reg a, Reg b) { return _mm256_sub_epi32(a, b); }
Reg Madd(Reg a, Reg b) { return _mm256_madd_epi16(a, b); }
Reg Sra32(Reg a, int32_t count) { return _mm256_sra_epi32(a, _mm_cvtsi32_si128(count)); }
Reg Sll16(Reg a, int32_t count) { return _mm256_sll_epi16(a, _mm_cvtsi32_si128(count)); }
template <int N>
Reg Srai32(Reg a) { return _mm256_srai_epi32(a, N); }
template <int N>
Reg Srli32(Reg a) { return _mm256_srli_epi32(a, N); }
template <int N>
Reg Slli32(Reg a) { return _mm256_slli_epi32(a, N); }
template <int N>
Reg Slli16(Reg a) { return _mm256_slli_epi16(a, N); }
Reg Unpacklo16(Reg a, Reg b) { return _mm256_unpacklo_epi16(a, b); }
Reg Unpackhi16(Reg a, Reg b) { return _mm256_unpackhi_epi16(a, b); }
Reg Packs32(Reg a, Reg b) { return _mm256_packs_epi32(a, b); }
// a holds values 0 to 7 and b 8 to 15, in order; the result holds 0 to 15.
Reg PacksNatural32(Reg a, Reg b) { return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), kNatural); }
Reg Min16(Reg a, Reg b) { return _mm256_min_epi16(a, b); }
Reg Max16(Reg a, Reg b) { return _mm256_max_epi16(a, b); }
Reg CmpEq16(Reg a, Reg b) { return _mm256_cmpeq_epi16(a, b); }
Reg CmpEq32(Reg a, Reg b) { return _mm256_cmpeq_epi32(a, b); }

Reg LoadBytes(const uint8_t* p) { return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }
Reg LoadWords(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
void StoreBytes(uint8_t* p, Reg v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}
void StoreWords(uint8_t* p, Reg v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// Pixels 0 to 7 go to the low lanes, 8 to 15 to the high ones.
void Load3(const YcPixel* p, Reg& w0, Reg& w1, Reg& w2) {
    const __m256i* v = reinterpret_cast<const __m256i*>(p);
    const Reg s0 = _mm256_loadu_si256(v), s1 = _mm256_loadu_si256(v + 1), s2 = _mm256_loadu_si256(v + 2);
    w0 = _mm256_permute2x128_si256(s0, s1, 0x30);
    w1 = _mm256_permute2x128_si256(s0, s2, 0x21);
    w2 = _mm256_permute2x128_si256(s1, s2, 0x30);
}
void Store3(YcPixel* p, Reg w0, Reg w1, Reg w2) {
    __m256i* v = reinterpret_cast<__m256i*>(p);
    _mm256_storeu_si256(v, _mm256_permute2x128_si256(w0, w1, 0x20));
    _mm256_storeu_si256(v + 1, _mm256_permute2x128_si256(w2, w0, 0x30));
    _mm256_storeu_si256(v + 2, _mm256_permute2x128_si256(w1, w2, 0x31));
}

void Dup(Reg c, Reg& low, Reg& high) {
    const Reg ordered = _mm256_permute4x64_epi64(c, kNatural);
    low = _mm256_unpacklo_epi16(ordered, ordered);
    high = _mm256_unpackhi_epi16(ordered, ordered);
}

// Eight table entries as sign-extended 32-bit values. The gather reads the
// aligned pair of entries that holds each one, so that it never reads past
// the table's end.
Reg Gather8(const int16_t* table, __m128i index) {
    const Reg wide = _mm256_cvtepu16_epi32(index);
    const Reg pairs = _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), _mm256_srli_epi32(wide, 1), 4);
    const Reg entry = _mm256_srlv_epi32(pairs, _mm256_slli_epi32(_mm256_and_si256(wide, _mm256_set1_epi32(1)), 4));
    return _mm256_srai_epi32(_mm256_slli_epi32(entry, 16), 16);
}

Reg Lookup(const int16_t* table, Reg index) {
    return PacksNatural32(Gather8(table, _mm256_castsi256_si128(index)),
                          Gather8(table, _mm256_extracti128_si256(index, 1)));
}


// Within each 128-bit lane, eight pixels as three registers: y, cb and cr
// take turns at the word positions {0, 3, 6}, {1, 4, 7} and {2, 5}. One byte
// shuffle per channel puts its words in the order the positions want
// (y0 y3 y6 y1 y4 y7 y2 y5, and likewise rotated for cb and cr), and two
// word blends per register merge them; the way back is the same in reverse.
constexpr int kAt147 = 0x92, kAt25 = 0x24, kAt036 = 0x49;

Reg WordShuffle(int p0, int p1, int p2, int p3, int p4, int p5, int p6, int p7) {
    const int p[8] = {p0, p1, p2, p3, p4, p5, p6, p7};
    alignas(32) int8_t bytes[32];
    for (int lane = 0; lane < 2; ++lane) {
        for (int i = 0; i < 8; ++i) {
            bytes[16 * lane + 2 * i] = static_cast<int8_t>(2 * p[i]);
            bytes[16 * lane + 2 * i + 1] = static_cast<int8_t>(2 * p[i] + 1);
        }
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

constexpr size_t kPixelsPast = 0;

struct PixelOps {
    Reg low, high;
    Reg toY, toCb, toCr;      // channel in pixel order to the order the positions want
    Reg fromY, fromCb, fromCr;  // and back
};

PixelOps MakePixelOps() {
    PixelOps m;
    m.low = Set32(0x0000FFFF);
    m.high = Set32(static_cast<int32_t>(0xFFFF0000u));
    m.toY = WordShuffle(0, 3, 6, 1, 4, 7, 2, 5);
    m.toCb = WordShuffle(5, 0, 3, 6, 1, 4, 7, 2);
    m.toCr = WordShuffle(2, 5, 0, 3, 6, 1, 4, 7);
    m.fromY = WordShuffle(0, 3, 6, 1, 4, 7, 2, 5);
    m.fromCb = WordShuffle(1, 4, 7, 2, 5, 0, 3, 6);
    m.fromCr = WordShuffle(2, 5, 0, 3, 6, 1, 4, 7);
    return m;
}

void LoadPixels(const PixelOps& m, const YcPixel* p, Reg& y, Reg& cb, Reg& cr) {
    Reg w0, w1, w2;
    Load3(p, w0, w1, w2);
    const Reg yp = _mm256_blend_epi16(_mm256_blend_epi16(w0, w1, kAt147), w2, kAt25);
    const Reg up = _mm256_blend_epi16(_mm256_blend_epi16(w0, w1, kAt25), w2, kAt036);
    const Reg vp = _mm256_blend_epi16(_mm256_blend_epi16(w0, w1, kAt036), w2, kAt147);
    y = _mm256_shuffle_epi8(yp, m.fromY);
    cb = _mm256_shuffle_epi8(up, m.fromCb);
    cr = _mm256_shuffle_epi8(vp, m.fromCr);
}

void StorePixels(const PixelOps& m, YcPixel* p, Reg y, Reg cb, Reg cr) {
    const Reg yp = _mm256_shuffle_epi8(y, m.toY);
    const Reg up = _mm256_shuffle_epi8(cb, m.toCb);
    const Reg vp = _mm256_shuffle_epi8(cr, m.toCr);
    Store3(p, _mm256_blend_epi16(_mm256_blend_epi16(yp, up, kAt147), vp, kAt25),
           _mm256_blend_epi16(_mm256_blend_epi16(yp, up, kAt25), vp, kAt036),
           _mm256_blend_epi16(_mm256_blend_epi16(yp, up, kAt036), vp, kAt147));
}
}  // namespace
}  // namespace morvinta::kit

#include "convert_vector.h"

namespace morvinta::kit {

const VectorYuvKernels kAvx2YuvKernels[2] = {VectorKernelsOf<uint8_t>(), VectorKernelsOf<uint16_t>()};

}  // namespace morvinta::kit
