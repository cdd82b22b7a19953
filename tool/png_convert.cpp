/*
 * Converts PNG samples to luma and chroma pixels and back in integer arithmetic, on a scale where
 * 4096 is a full sample at either bit depth. PngToYc fills an image from a picture, and YcToPng
 * later writes the image back into a picture of the same size. YcToPng needs that picture to still
 * hold the samples PngToYc read, because it converts them again to find which pixels changed.
 */
#include <cstddef>

#include "rounding.h"
#include "yc_convert.h"

// The luma weights 0.299, 0.587, 0.114 and the chroma factors 0.564 and 0.713
// are exact in thousandths, so each conversion is one exact fraction rounded
// once.
namespace {

constexpr int64_t kRed = 299, kGreen = 587, kBlue = 114, kCb = 564, kCr = 713;

// Far outside anything the filter makes from real pictures; keeps the
// products of the way back inside 64 bits.
constexpr int64_t kYcLimit = 16384;

int64_t Scaled(int32_t sample, int32_t maxSample) { return RoundDiv(int64_t{sample} * 4096, maxSample); }

int16_t ToYcValue(int64_t value) { return static_cast<int16_t>(ClampTo(value, INT16_MIN, INT16_MAX)); }

bool SamePixel(YcPixel a, YcPixel b) { return a.y == b.y && a.cb == b.cb && a.cr == b.cr; }

}  // namespace

YcPixel RgbToYc(int32_t red, int32_t green, int32_t blue, int32_t maxSample) {
    const int64_t r = Scaled(red, maxSample), g = Scaled(green, maxSample), b = Scaled(blue, maxSample);
    const int64_t luma1000 = kRed * r + kGreen * g + kBlue * b;  // 1000 Y, exactly
    YcPixel pixel;
    pixel.y = ToYcValue(RoundDiv(luma1000, 1000));
    // Multiplying b by 1000 puts it on the scale of luma1000, so Y's own rounding never enters the
    // chroma. Pure blue has b = 4096 and luma1000 = 466944, which gives y = 467, cb = 2047 and cr
    // = -333.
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
    // With both inputs at the limit this stays below 1.4e13, so the product with a max of 65535
    // below is under 1e18 and fits. For y = 467, cb = 2047, cr = -333 and max 255, the three
    // results round to 0, 0 and 255.
    const int64_t green = 1000 * y * kCr * kCb - kRed * kCb * red - kBlue * kCr * blue;
    const int64_t max = maxSample;
    rgb[0] = static_cast<int32_t>(ClampTo(RoundDiv(red * max, kCr * 4096), 0, max));
    rgb[1] = static_cast<int32_t>(ClampTo(RoundDiv(green * max, kCr * kCb * kGreen * 4096), 0, max));
    rgb[2] = static_cast<int32_t>(ClampTo(RoundDiv(blue * max, kCb * 4096), 0, max));
}

YcPixel GrayToYc(int32_t gray, int32_t maxSample) {
    return YcPixel{ToYcValue(Scaled(gray, maxSample)), 0, 0};
}

int32_t YcToGray(YcPixel pixel, int32_t maxSample) {
    return static_cast<int32_t>(ClampTo(RoundDiv(int64_t{pixel.y} * maxSample, 4096), 0, maxSample));
}

void PngToYc(const PngPicture& picture, YcPixel* image) {
    const size_t pixels = size_t{picture.width} * picture.height;
    const size_t step = static_cast<size_t>(picture.channels);
    const int32_t maxSample = MaxSample(picture);
    const uint16_t* in = picture.samples.data();
    for (size_t i = 0; i < pixels; ++i, in += step) {
        image[i] = HasColour(picture) ? RgbToYc(in[0], in[1], in[2], maxSample) : GrayToYc(in[0], maxSample);
    }
}

void YcToPng(const YcPixel* image, PngPicture& picture) {
    const size_t pixels = size_t{picture.width} * picture.height;
    const size_t step = static_cast<size_t>(picture.channels);
    const int32_t maxSample = MaxSample(picture);
    uint16_t* out = picture.samples.data();
    for (size_t i = 0; i < pixels; ++i, out += step) {
        if (HasColour(picture)) {
            // An unchanged pixel keeps its exact samples, which the round trip could not promise
            // at 16 bits: a gray of 100 becomes 6 on the 4096 scale and would come back as 96.
            // Alpha is not written on either path.
            if (SamePixel(image[i], RgbToYc(out[0], out[1], out[2], maxSample))) continue;
            int32_t rgb[3];
            YcToRgb(image[i], maxSample, rgb);
            for (int channel = 0; channel < 3; ++channel) out[channel] = static_cast<uint16_t>(rgb[channel]);
        } else {
            if (SamePixel(image[i], GrayToYc(out[0], maxSample))) continue;
            out[0] = static_cast<uint16_t>(YcToGray(image[i], maxSample));
        }
    }
}
