// The conversions of single samples, which the tables and kernels are built
// from and checked against.
#include "colour_formulas.h"
#include "morvinta/kit/convert.h"
#include "rounding.h"

namespace morvinta::kit {

namespace {

// Needs a depth of at least 8, as a negative shift is undefined. At 10 bits k = 4, which puts
// limited-range black at 64 and white at 940.
int64_t Unit(int32_t bitDepth) { return int64_t{1} << (bitDepth - 8); }  // k = 2^(n - 8)
int64_t MaxValue(int32_t bitDepth) { return (int64_t{1} << bitDepth) - 1; }

int32_t ToSample(int64_t value, int32_t bitDepth) {
    return static_cast<int32_t>(ClampTo(value, 0, MaxValue(bitDepth)));
}

}  // namespace

// Limited range at 8 bits: 16 gives 0 and 235 gives 4096. Samples outside that span are not
// clamped: 0 gives -299, which YcToYuvLuma turns back into 0.
int32_t YuvLumaToYc(int32_t sample, int32_t bitDepth, bool fullRange) {
    if (fullRange) return static_cast<int32_t>(RoundDiv(int64_t{sample} * 4096, MaxValue(bitDepth)));
    const int64_t k = Unit(bitDepth);
    return static_cast<int32_t>(RoundDiv((sample - 16 * k) * 4096, 219 * k));
}

int32_t YuvChromaToYc(int32_t sample, int32_t bitDepth, bool fullRange) {
    if (fullRange) {
        // The centre is 2^(n - 1) but the divisor 2^n - 1, so the ends are uneven: at 8 bits, 0
        // gives -2056 and 255 gives 2040.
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

// Takes the sum of count chroma values and averages, scales and offsets them in one fraction;
// count must be above 0. Rounding the mean first could shift the sample: in 8-bit limited range, a
// sum of 37 over 4 gives 128.506, so 129, while a mean rounded to 9 would give 128.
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
    return formulas::RgbToYc(red, green, blue, maxSample);
}

void YcToRgb(YcPixel pixel, int32_t maxSample, int32_t rgb[3]) { formulas::YcToRgb(pixel, maxSample, rgb); }

YcPixel GrayToYc(int32_t gray, int32_t maxSample) { return formulas::GrayToYc(gray, maxSample); }

int32_t YcToGray(YcPixel pixel, int32_t maxSample) { return formulas::YcToGray(pixel, maxSample); }

}  // namespace morvinta::kit
