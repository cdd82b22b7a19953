// The WebAssembly level's conversion kernels for 8-bit RGB and RGBA rows, the
// same values bit for bit as the scalar kernels; every other row shape, and
// samples of fewer bits, are the scalar table's. Compiled for WebAssembly
// only, with -msimd128.
//
// With S a sample scaled to 0 to 4096, 1000 Y = 299 R + 587 G + 114 B,
// 10^6 Cb = 564 (1000 B - 1000 Y) and 10^6 Cr = 713 (1000 R - 1000 Y): exact
// integers within 32 bits, each rounded once to Y, Cb and Cr. Eight pixels go
// at a time through SIMD128 lanes; the pixels left over at the end of a row,
// one at a time through a table per channel of each channel's share.
#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../convert_internal.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/convert_kernels.h"

namespace morvinta::kit {
namespace {

constexpr int32_t kRed = 299, kGreen = 587, kBlue = 114, kCb = 564, kCr = 713;

struct ChannelShares {
    int32_t luma[3][256];
    int32_t cb[3][256];
    int32_t cr[3][256];
};

// round(v x 4096 / 255), half away from zero (there are no halves).
constexpr int32_t ScaledSample(int32_t v) { return (2 * v * 4096 + 255) / 510; }

constexpr ChannelShares MakeShares() {
    ChannelShares shares{};
    const int32_t weight[3] = {kRed, kGreen, kBlue};
    for (int32_t v = 0; v < 256; ++v) {
        const int32_t s = ScaledSample(v);
        for (int32_t c = 0; c < 3; ++c) {
            shares.luma[c][v] = weight[c] * s;
            shares.cb[c][v] = kCb * ((c == 2 ? 1000 : 0) - weight[c]) * s;
            shares.cr[c][v] = kCr * ((c == 0 ? 1000 : 0) - weight[c]) * s;
        }
    }
    return shares;
}

constexpr ChannelShares kShares = MakeShares();

// 1000 Y, within 0 to 4096000, to Y.
int32_t RoundThousandths(int32_t n) { return static_cast<int32_t>((static_cast<uint32_t>(n) + 500) / 1000); }

// n / 10^6 rounded half away from zero, for |n| < 2^31 - 500000. Without a
// branch: the sign of chroma follows the picture, not a pattern.
int32_t RoundMillionths(int32_t n) {
    const int32_t sign = n >> 31;  // 0 or -1
    const auto magnitude = static_cast<uint32_t>((n ^ sign) - sign);
    const auto rounded = static_cast<int32_t>((magnitude + 500000) / 1000000);
    return (rounded ^ sign) - sign;
}

YcPixel ToYc(const uint8_t* p) {
    const int32_t luma = kShares.luma[0][p[0]] + kShares.luma[1][p[1]] + kShares.luma[2][p[2]];
    const int32_t cb = kShares.cb[0][p[0]] + kShares.cb[1][p[1]] + kShares.cb[2][p[2]];
    const int32_t cr = kShares.cr[0][p[0]] + kShares.cr[1][p[1]] + kShares.cr[2][p[2]];
    return YcPixel{static_cast<int16_t>(RoundThousandths(luma)), static_cast<int16_t>(RoundMillionths(cb)),
                   static_cast<int16_t>(RoundMillionths(cr))};
}

bool SamePixel(YcPixel a, YcPixel b) { return a.y == b.y && a.cb == b.cb && a.cr == b.cr; }

// --- eight pixels at a time --------------------------------------------------

constexpr size_t kBlockPixels = 8;

// floor(x / d) for unsigned 32-bit lanes x below a bound, as (x m) >> shift:
// exact wherever the reciprocal's error, times x, stays below one step.
template <uint32_t Multiplier, int Shift>
v128_t DivideLanes(v128_t x) {
    const v128_t m = wasm_u32x4_splat(Multiplier);
    const v128_t high = wasm_i32x4_shuffle(wasm_u64x2_extmul_low_u32x4(x, m), wasm_u64x2_extmul_high_u32x4(x, m),
                                           1, 3, 5, 7);
    return wasm_u32x4_shr(high, Shift - 32);
}

// 1000 Y (0 to 4096000) to Y: floor((n + 500) / 1000). In single precision,
// and exact: n + 500 is below 2^22, and the quotient, correctly rounded, lands
// on a whole number only when it is one.
v128_t RoundThousandthsLanes(v128_t n) {
    const v128_t q = wasm_f32x4_div(wasm_f32x4_convert_i32x4(wasm_i32x4_add(n, wasm_i32x4_splat(500))),
                                    wasm_f32x4_splat(1000.0f));
    return wasm_i32x4_trunc_sat_f32x4(q);
}

// Factor x m / 10^6 rounded half away from zero, for the chroma factors and
// every m the 8-bit samples give (|1000 B - 1000 Y| up to 886 x 4096,
// |1000 R - 1000 Y| up to 701 x 4096): the floor of |Factor m| plus half the
// divisor, below 2^31, with the sign put back.
template <int32_t Factor>
v128_t RoundChromaLanes(v128_t m) {
    const v128_t sign = wasm_i32x4_shr(m, 31);
    const v128_t magnitude = wasm_i32x4_abs(m);
    const v128_t q = DivideLanes<1125899907u, 50>(
        wasm_i32x4_add(wasm_i32x4_mul(magnitude, wasm_i32x4_splat(Factor)), wasm_i32x4_splat(500000)));
    return wasm_i32x4_sub(wasm_v128_xor(q, sign), sign);
}

// Samples 0 to 255 in 16-bit lanes, scaled to 0 to 4096 and rounded:
// 16 v + round(16 v / 255), with x / 255 = (x + 1 + (x >> 8)) >> 8 for x < 65535.
v128_t ScaleLanes(v128_t v) {
    const v128_t sixteen = wasm_i16x8_shl(v, 4);
    const v128_t x = wasm_i16x8_add(sixteen, wasm_i16x8_splat(127));
    const v128_t rest = wasm_u16x8_shr(wasm_i16x8_add(wasm_i16x8_add(x, wasm_i16x8_splat(1)), wasm_u16x8_shr(x, 8)), 8);
    return wasm_i16x8_add(sixteen, rest);
}

struct BlockYc {
    v128_t y, cb, cr;  // 16-bit lanes, pixel p in lane p
};

// R, G and B of 8 pixels, scaled, in 16-bit lanes, to Y, Cb and Cr.
BlockYc ScaledToYc(v128_t r, v128_t g, v128_t b) {
    const v128_t rgLow = wasm_i16x8_shuffle(r, g, 0, 8, 1, 9, 2, 10, 3, 11);
    const v128_t rgHigh = wasm_i16x8_shuffle(r, g, 4, 12, 5, 13, 6, 14, 7, 15);
    const auto pair = [](int16_t a, int16_t c) { return wasm_i16x8_make(a, c, a, c, a, c, a, c); };
    const auto half = [&](v128_t rg, v128_t b32) {
        const v128_t luma = wasm_i32x4_add(wasm_i32x4_dot_i16x8(rg, pair(kRed, kGreen)),
                                           wasm_i32x4_mul(b32, wasm_i32x4_splat(kBlue)));
        // 1000 B - 1000 Y and 1000 R - 1000 Y.
        const v128_t blue = wasm_i32x4_sub(wasm_i32x4_mul(b32, wasm_i32x4_splat(1000)), luma);
        const v128_t red = wasm_i32x4_sub(wasm_i32x4_dot_i16x8(rg, pair(1000, 0)), luma);
        return BlockYc{RoundThousandthsLanes(luma), RoundChromaLanes<kCb>(blue), RoundChromaLanes<kCr>(red)};
    };
    const BlockYc low = half(rgLow, wasm_u32x4_extend_low_u16x8(b));
    const BlockYc high = half(rgHigh, wasm_u32x4_extend_high_u16x8(b));
    return BlockYc{wasm_i16x8_narrow_i32x4(low.y, high.y), wasm_i16x8_narrow_i32x4(low.cb, high.cb),
                   wasm_i16x8_narrow_i32x4(low.cr, high.cr)};
}

// The 8 pixels from `in`: 32 bytes of RGBA, or 24 of RGB.
template <int Channels>
BlockYc BlockToYc(const uint8_t* in) {
    v128_t rg, b;
    if (Channels == 4) {
        const v128_t first = wasm_v128_load(in);
        const v128_t second = wasm_v128_load(in + 16);
        rg = wasm_i8x16_shuffle(first, second, 0, 4, 8, 12, 16, 20, 24, 28, 1, 5, 9, 13, 17, 21, 25, 29);
        b = wasm_i8x16_shuffle(first, second, 2, 6, 10, 14, 18, 22, 26, 30, 2, 6, 10, 14, 18, 22, 26, 30);
    } else {
        const v128_t first = wasm_v128_load(in);
        const v128_t second = wasm_v128_load64_zero(in + 16);
        rg = wasm_i8x16_shuffle(first, second, 0, 3, 6, 9, 12, 15, 18, 21, 1, 4, 7, 10, 13, 16, 19, 22);
        b = wasm_i8x16_shuffle(first, second, 2, 5, 8, 11, 14, 17, 20, 23, 2, 5, 8, 11, 14, 17, 20, 23);
    }
    return ScaledToYc(ScaleLanes(wasm_u16x8_extend_low_u8x16(rg)), ScaleLanes(wasm_u16x8_extend_high_u8x16(rg)),
                      ScaleLanes(wasm_u16x8_extend_low_u8x16(b)));
}

// The block's three registers in YcPixel order: Y, Cb, Cr of pixel 0, then 1...
struct BlockPixels {
    v128_t words[3];
};

BlockPixels Interleave(const BlockYc& v) {
    // Each word moved within its own register first, then the three blended:
    // both are single cheap instructions where a shuffle of two is not.
    const v128_t y0 = wasm_i16x8_shuffle(v.y, v.y, 0, 0, 0, 1, 1, 1, 2, 2);
    const v128_t b0 = wasm_i16x8_shuffle(v.cb, v.cb, 0, 0, 0, 1, 1, 1, 2, 2);
    const v128_t r0 = wasm_i16x8_shuffle(v.cr, v.cr, 0, 0, 0, 1, 1, 1, 2, 2);
    const v128_t y1 = wasm_i16x8_shuffle(v.y, v.y, 2, 3, 3, 3, 4, 4, 4, 5);
    const v128_t b1 = wasm_i16x8_shuffle(v.cb, v.cb, 2, 3, 3, 3, 4, 4, 4, 5);
    const v128_t r1 = wasm_i16x8_shuffle(v.cr, v.cr, 2, 3, 3, 3, 4, 4, 4, 5);
    const v128_t y2 = wasm_i16x8_shuffle(v.y, v.y, 5, 5, 6, 6, 6, 7, 7, 7);
    const v128_t b2 = wasm_i16x8_shuffle(v.cb, v.cb, 5, 5, 6, 6, 6, 7, 7, 7);
    const v128_t r2 = wasm_i16x8_shuffle(v.cr, v.cr, 5, 5, 6, 6, 6, 7, 7, 7);
    return BlockPixels{{wasm_i16x8_shuffle(wasm_i16x8_shuffle(y0, b0, 0, 9, 2, 3, 12, 5, 6, 15), r0, 0, 1, 10, 3, 4, 13, 6, 7),
                        wasm_i16x8_shuffle(wasm_i16x8_shuffle(y1, b1, 0, 1, 10, 3, 4, 13, 6, 7), r1, 8, 1, 2, 11, 4, 5, 14, 7),
                        wasm_i16x8_shuffle(wasm_i16x8_shuffle(y2, b2, 8, 1, 2, 11, 4, 5, 14, 7), r2, 0, 9, 2, 3, 12, 5, 6, 15)}};
}

// Samples of fewer than 8 bits (a maximum below 255) go to the scalar kernels.
const InterleavedKernels& ScalarBytes() { return ScalarConversionKernels().interleaved[0]; }

template <int Channels>
void Rgb8ToYc(const uint8_t* in, YcPixel* out, int32_t width, int32_t maxSample) {
    if (maxSample != 255) {
        ScalarBytes().toYc[Channels - 1](in, out, width, maxSample);
        return;
    }
    const size_t columns = static_cast<size_t>(width);
    size_t x = 0;
    for (; x + kBlockPixels <= columns; x += kBlockPixels) {
        const BlockPixels block = Interleave(BlockToYc<Channels>(in + Channels * x));
        for (int k = 0; k < 3; ++k) wasm_v128_store(reinterpret_cast<char*>(out + x) + 16 * k, block.words[k]);
    }
    for (; x < columns; ++x) out[x] = ToYc(in + Channels * x);
}

template <int Channels>
void Rgb8Back(const YcPixel* image, const uint8_t* in, uint8_t* out, int32_t width, int32_t maxSample) {
    if (maxSample != 255) {
        ScalarBytes().back[Channels - 1](image, in, out, width, maxSample);
        return;
    }
    // The inverse is dear and filtered pictures repeat values (the edge map
    // has two), so the last one is kept.
    YcPixel last{0, 0, 0};
    int32_t rgb[3];
    YcToRgb(last, maxSample, rgb);
    const auto pixelBack = [&](size_t x, YcPixel stored) {
        const uint8_t* from = in + Channels * x;
        uint8_t* to = out + Channels * x;
        const YcPixel pixel = image[x];
        if (SamePixel(pixel, stored)) {
            if (to != from) std::memcpy(to, from, Channels);
            return;
        }
        if (!SamePixel(pixel, last)) {
            last = pixel;
            YcToRgb(pixel, maxSample, rgb);
        }
        for (size_t c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>(rgb[c]);
        if (Channels == 4) to[3] = from[3];  // alpha is never touched
    };

    const size_t columns = static_cast<size_t>(width);
    size_t x = 0;
    for (; x + kBlockPixels <= columns; x += kBlockPixels) {
        // Most blocks hold no pixel that the filter changed: those are copied.
        const BlockPixels stored = Interleave(BlockToYc<Channels>(in + Channels * x));
        v128_t same = wasm_i16x8_splat(-1);
        for (int k = 0; k < 3; ++k) {
            const v128_t filtered = wasm_v128_load(reinterpret_cast<const char*>(image + x) + 16 * k);
            same = wasm_v128_and(same, wasm_i16x8_eq(filtered, stored.words[k]));
        }
        if (wasm_i16x8_all_true(same)) {
            if (out != in) std::memcpy(out + Channels * x, in + Channels * x, Channels * kBlockPixels);
            continue;
        }
        YcPixel values[kBlockPixels];
        for (int k = 0; k < 3; ++k) wasm_v128_store(reinterpret_cast<char*>(values) + 16 * k, stored.words[k]);
        for (size_t i = 0; i < kBlockPixels; ++i) pixelBack(x + i, values[i]);
    }
    for (; x < columns; ++x) pixelBack(x, ToYc(in + Channels * x));
}

ConversionKernels MakeSimd128Kernels() {
    ConversionKernels kernels = ScalarConversionKernels();
    InterleavedKernels& bytes = kernels.interleaved[0];
    bytes.toYc[2] = Rgb8ToYc<3>;
    bytes.toYc[3] = Rgb8ToYc<4>;
    bytes.back[2] = Rgb8Back<3>;
    bytes.back[3] = Rgb8Back<4>;
    return kernels;
}

}  // namespace

const ConversionKernels& Simd128ConversionKernels() {
    static const ConversionKernels kernels = MakeSimd128Kernels();
    return kernels;
}

}  // namespace morvinta::kit
