// The conversions of single samples, which the tables and kernels are built
// from and checked against.
#include "morvinta/kit/convert.h"
#include "rounding.h"

namespace morvinta::kit {

namespace {

int64_t Unit(int32_t bitDepth) { return int64_t{1} << (bitDepth - 8); }  // k = 2^(n - 8)
int64_t MaxValue(int32_t bitDepth) { return (int64_t{1} << bitDepth) - 1; }

int32_t ToSample(int64_t value, int32_t bitDepth) {
    return static_cast<int32_t>(ClampTo(value, 0, MaxValue(bitDepth)));
}

// The luma weights 0.299, 0.587, 0.114 and the chroma factors 0.564 and 0.713
// are exact in thousandths, so each conversion is one exact fraction rounded
// once.
constexpr int64_t kRed = 299, kGreen = 587, kBlue = 114, kCb = 564, kCr = 713;

// Far outside anything the filter makes from real pictures; keeps the
// products of the way back inside 64 bits.
constexpr int64_t kYcLimit = 16384;

int64_t Scaled(int32_t sample, int32_t maxSample) { return RoundDiv(int64_t{sample} * 4096, maxSample); }

}  // namespace

int32_t YuvLumaToYc(int32_t sample, int32_t bitDepth, bool fullRange) {
    if (fullRange) return static_cast<int32_t>(RoundDiv(int64_t{sample} * 4096, MaxValue(bitDepth)));
    const int64_t k = Unit(bitDepth);
    return static_cast<int32_t>(RoundDiv((sample - 16 * k) * 4096, 219 * k));
}

int32_t YuvChromaToYc(int32_t sample, int32_t bitDepth, bool fullRange) {
    if (fullRange) {
        return static_cast<int32_t>(RoundDiv((sample - (int64_t{1} << (bitDepth - 1))) * 4096, MaxValue(bitDepth)));
    }
    const int64_t k = Unit(bitDepth);
    return static_cast<int32_t>(RoundDiv((sample - 128 * k) * 4096, 224 * k));
}

// The way back rounds the sample itself, offset included: y = Y x 219k / 4096
// + 16k is one fraction, rounded once.
int32_t YcToYuvLuma(int32_t y, int32_t bitDepth, bool fullRange) {
    if (fullRange) return ToSample(RoundDiv(int64_t{y} * MaxValue(bitDepth), 4096), bitDepth);
    const int64_t k = Unit(bitDepth);
    return ToSample(RoundDiv(int64_t{y} * 219 * k + 16 * k * 4096, 4096), bitDepth);
}

int32_t YcToYuvChroma(int64_t sum, int32_t count, int32_t bitDepth, bool fullRange) {
    const int64_t denominator = 4096 * int64_t{count};
    if (fullRange) {
        const int64_t centre = int64_t{1} << (bitDepth - 1);
        return ToSample(RoundDiv(sum * MaxValue(bitDepth) + centre * denominator, denominator), bitDepth);
    }
    const int64_t k = Unit(bitDepth);
    return ToSample(RoundDiv(sum * 224 * k + 128 * k * denominator, denominator), bitDepth);
}

YcPixel RgbToYc(int32_t red, int32_t green, int32_t blue, int32_t maxSample) {
    const int64_t r = Scaled(red, maxSample), g = Scaled(green, maxSample), b = Scaled(blue, maxSample);
    const int64_t luma1000 = kRed * r + kGreen * g + kBlue * b;  // 1000 Y, exactly
    YcPixel pixel;
    pixel.y = ToYcValue(RoundDiv(luma1000, 1000));
    pixel.cb = ToYcValue(RoundDiv(kCb * (1000 * b - luma1000), 1000000));
    pixel.cr = ToYcValue(RoundDiv(kCr * (1000 * r - luma1000), 1000000));
    return pixel;
}

void YcToRgb(YcPixel pixel, int32_t maxSample, int32_t rgb[3]) {
    const int64_t y = ClampTo(pixel.y, -kYcLimit, kYcLimit);
    const int64_t cb = ClampTo(pixel.cb, -kYcLimit, kYcLimit);
    const int64_t cr = ClampTo(pixel.cr, -kYcLimit, kYcLimit);
    // R = Y + Cr / 0.713 and B = Y + Cb / 0.564 as fractions over kCr and kCb;
    // G = (Y - 0.299 R - 0.114 B) / 0.587 over kCr kCb kGreen.
    const int64_t red = kCr * y + 1000 * cr;
    const int64_t blue = kCb * y + 1000 * cb;
    const int64_t green = 1000 * y * kCr * kCb - kRed * kCb * red - kBlue * kCr * blue;
    const int64_t max = maxSample;
    rgb[0] = static_cast<int32_t>(ClampTo(RoundDiv(red * max, kCr * 4096), 0, max));
    rgb[1] = static_cast<int32_t>(ClampTo(RoundDiv(green * max, kCr * kCb * kGreen * 4096), 0, max));
    rgb[2] = static_cast<int32_t>(ClampTo(RoundDiv(blue * max, kCb * 4096), 0, max));
}

YcPixel GrayToYc(int32_t gray, int32_t maxSample) { return YcPixel{ToYcValue(Scaled(gray, maxSample)), 0, 0}; }

int32_t YcToGray(YcPixel pixel, int32_t maxSample) {
    return static_cast<int32_t>(ClampTo(RoundDiv(int64_t{pixel.y} * maxSample, 4096), 0, maxSample));
}

}  // namespace morvinta::kit
