// The WebAssembly level's conversion kernels: 8-bit RGB and RGBA rows by
// table, the same values bit for bit as the scalar kernels; every other row
// shape is the scalar table's. Compiled for WebAssembly only, with -msimd128.
//
// With S a sample scaled to 0 to 4096, 1000 Y = 299 R + 587 G + 114 B,
// 10^6 Cb = 564 (1000 B - 1000 Y) and 10^6 Cr = 713 (1000 R - 1000 Y): three
// sums of one exact share per channel, which a table per channel holds, each
// sum within 32 bits; the rounding of each to Y, Cb and Cr is the only one.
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

template <int Channels>
void Rgb8ToYc(const uint8_t* in, YcPixel* out, int32_t width, int32_t) {
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) out[x] = ToYc(in + Channels * x);
}

template <int Channels>
void Rgb8Back(const YcPixel* image, const uint8_t* in, uint8_t* out, int32_t width, int32_t maxSample) {
    // The inverse is dear and filtered pictures repeat values (the edge map
    // has two), so the last one is kept.
    YcPixel last{0, 0, 0};
    int32_t rgb[3];
    YcToRgb(last, maxSample, rgb);
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
        const uint8_t* from = in + Channels * x;
        uint8_t* to = out + Channels * x;
        const YcPixel pixel = image[x];
        if (SamePixel(pixel, ToYc(from))) {
            if (to != from) std::memcpy(to, from, Channels);
            continue;
        }
        if (!SamePixel(pixel, last)) {
            last = pixel;
            YcToRgb(pixel, maxSample, rgb);
        }
        for (size_t c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>(rgb[c]);
        if (Channels == 4) to[3] = from[3];  // alpha is never touched
    }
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
