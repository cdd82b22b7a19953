#include "rgba8_convert.h"

#include <cstring>

#include "yc_convert.h"

namespace morvinta::web {
namespace {

// The luma weights and chroma factors in thousandths, as the tool has them.
constexpr int32_t kRed = 299, kGreen = 587, kBlue = 114, kCb = 564, kCr = 713;

// By sample value: each channel's share of 1000 Y, of 10^6 Cb and of 10^6 Cr.
// With S the sample scaled to 0-4096, 1000 Y = 299 R + 587 G + 114 B, and
// 10^6 Cb = 564 (1000 B - 1000 Y), 10^6 Cr = 713 (1000 R - 1000 Y): every share
// an exact integer, every sum within 32 bits.
struct ChannelShares {
    int32_t luma[3][256];
    int32_t cb[3][256];
    int32_t cr[3][256];
};

int32_t ScaledSample(int32_t sample) { return (2 * sample * 4096 + 255) / 510; }  // rounded, sample >= 0

ChannelShares MakeShares() {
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

const ChannelShares kShares = MakeShares();

// 1000 Y rounded half away from zero to Y; 1000 Y lies within 0 to 4096000.
int32_t RoundThousandths(int32_t n) { return static_cast<int32_t>((static_cast<uint32_t>(n) + 500) / 1000); }

// n / 10^6 rounded half away from zero, for |n| < 2^31 - 500000. Without a
// branch, since the sign of chroma follows the picture and not a pattern.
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

}  // namespace

void RgbaRowToYc(const uint8_t* rgba, YcPixel* out, int32_t width) {
    for (int32_t x = 0; x < width; ++x) out[x] = ToYc(rgba + 4 * x);
}

void YcRowToRgba(const YcPixel* filtered, const YcPixel* unfiltered, const uint8_t* in, uint8_t* out,
                 int32_t width) {
    // The inverse is dear and filtered pictures repeat values (the edge map
    // has two), so the last one is kept.
    YcPixel last{0, 0, 0};
    int32_t lastRgb[3];
    YcToRgb(last, 255, lastRgb);
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* from = in + 4 * x;
        uint8_t* to = out + 4 * x;
        const YcPixel pixel = filtered[x];
        if (SamePixel(pixel, unfiltered[x])) {
            if (to != from) std::memcpy(to, from, 4);
            continue;
        }
        if (!SamePixel(pixel, last)) {
            last = pixel;
            YcToRgb(pixel, 255, lastRgb);
        }
        to[0] = static_cast<uint8_t>(lastRgb[0]);
        to[1] = static_cast<uint8_t>(lastRgb[1]);
        to[2] = static_cast<uint8_t>(lastRgb[2]);
        to[3] = from[3];
    }
}

}  // namespace morvinta::web
