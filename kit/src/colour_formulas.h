// The RGB and gray formulas as inline functions, so that the row kernels can
// have them with a sample maximum the compiler knows, which turns every
// division into a multiplication. The public functions in sample_convert.cpp
// are these same formulas.
#ifndef MORVINTA_KIT_COLOUR_FORMULAS_H
#define MORVINTA_KIT_COLOUR_FORMULAS_H

#include <cstdint>

#include "morvinta/kit/pixel.h"
#include "rounding.h"

namespace morvinta::kit::formulas {

// Inlined into every kernel, so that a known maximum reaches the divisions.
#define MORVINTA_KIT_INLINE inline __attribute__((always_inline))

// The luma weights 0.299, 0.587, 0.114 and the chroma factors 0.564 and 0.713
// are exact in thousandths, so each conversion is one exact fraction rounded
// once.
constexpr int64_t kRed = 299, kGreen = 587, kBlue = 114, kCb = 564, kCr = 713;

// Far outside anything the filter makes from real pictures; keeps the
// products of the way back inside 64 bits.
constexpr int64_t kYcLimit = 16384;

MORVINTA_KIT_INLINE int64_t Scaled(int32_t sample, int64_t maxSample) { return RoundDiv(int64_t{sample} * 4096, maxSample); }

// R, G and B already on the 0 to 4096 scale.
MORVINTA_KIT_INLINE YcPixel ScaledRgbToYc(int64_t r, int64_t g, int64_t b) {
    const int64_t luma1000 = kRed * r + kGreen * g + kBlue * b;  // 1000 Y, exactly
    YcPixel pixel;
    pixel.y = ToYcValue(RoundDiv(luma1000, 1000));
    pixel.cb = ToYcValue(RoundDiv(kCb * (1000 * b - luma1000), 1000000));
    pixel.cr = ToYcValue(RoundDiv(kCr * (1000 * r - luma1000), 1000000));
    return pixel;
}

MORVINTA_KIT_INLINE YcPixel RgbToYc(int32_t red, int32_t green, int32_t blue, int64_t maxSample) {
    return ScaledRgbToYc(Scaled(red, maxSample), Scaled(green, maxSample), Scaled(blue, maxSample));
}

MORVINTA_KIT_INLINE void YcToRgb(YcPixel pixel, int64_t maxSample, int32_t rgb[3]) {
    const int64_t y = ClampTo(pixel.y, -kYcLimit, kYcLimit);
    const int64_t cb = ClampTo(pixel.cb, -kYcLimit, kYcLimit);
    const int64_t cr = ClampTo(pixel.cr, -kYcLimit, kYcLimit);
    // R = Y + Cr / 0.713 and B = Y + Cb / 0.564 as fractions over kCr and kCb;
    // G = (Y - 0.299 R - 0.114 B) / 0.587 over kCr kCb kGreen.
    const int64_t red = kCr * y + 1000 * cr;
    const int64_t blue = kCb * y + 1000 * cb;
    const int64_t green = 1000 * y * kCr * kCb - kRed * kCb * red - kBlue * kCr * blue;
    rgb[0] = static_cast<int32_t>(ClampTo(RoundDiv(red * maxSample, kCr * 4096), 0, maxSample));
    rgb[1] = static_cast<int32_t>(ClampTo(RoundDiv(green * maxSample, kCr * kCb * kGreen * 4096), 0, maxSample));
    rgb[2] = static_cast<int32_t>(ClampTo(RoundDiv(blue * maxSample, kCb * 4096), 0, maxSample));
}

MORVINTA_KIT_INLINE YcPixel GrayToYc(int32_t gray, int64_t maxSample) { return YcPixel{ToYcValue(Scaled(gray, maxSample)), 0, 0}; }

MORVINTA_KIT_INLINE int32_t YcToGray(YcPixel pixel, int64_t maxSample) {
    return static_cast<int32_t>(ClampTo(RoundDiv(int64_t{pixel.y} * maxSample, 4096), 0, maxSample));
}

#undef MORVINTA_KIT_INLINE

}  // namespace morvinta::kit::formulas

#endif  // MORVINTA_KIT_COLOUR_FORMULAS_H
