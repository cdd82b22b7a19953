// Conversions between stored samples and the filter's YC values (Y 0 to 4096
// for black to white, Cb and Cr centred on 0). Every result is rounded once,
// half away from zero, and the way back is clamped to the sample range.
//
// Going back, a sample is rewritten only where the filter changed a value it
// stands for; elsewhere the stored sample stays exactly as it was read.
#ifndef MORVINTA_TOOL_YC_CONVERT_H
#define MORVINTA_TOOL_YC_CONVERT_H

#include <cstdint>
#include <vector>

#include "morvinta/host.h"
#include "png_picture.h"
#include "y4m_format.h"

// --- YUV4MPEG2 samples ----------------------------------------------------
int32_t Y4mLumaToYc(int32_t sample, int32_t bitDepth, bool fullRange);
int32_t Y4mChromaToYc(int32_t sample, int32_t bitDepth, bool fullRange);
int32_t YcToY4mLuma(int32_t y, int32_t bitDepth, bool fullRange);
// The sample for the mean of `count` chroma values summing to `sum`.
int32_t YcToY4mChroma(int64_t sum, int32_t count, int32_t bitDepth, bool fullRange);

// Lookup tables for one stream's format, built once per stream.
struct Y4mConverter {
    Y4mFormat format;
    std::vector<int16_t> lumaToYc;     // by stored sample value, over-range values clamped
    std::vector<int16_t> chromaToYc;
    std::vector<uint16_t> ycToLuma;    // by Y + 32768
    // The way back for chroma: sample = mean x chromaScale / 4096 + chromaCentre.
    int64_t chromaScale = 0;
    int64_t chromaCentre = 0;
    int64_t maxSample = 0;
    // Every stored value comes back unchanged from its own YC value (so far,
    // 8-bit streams), so the way back needs not compare with what was stored.
    bool roundTrips = false;
};

void InitY4mConverter(const Y4mFormat& format, Y4mConverter& converter);

// Fills a width x height image (stride = width) from one frame's planes;
// subsampled chroma is repeated over the positions each sample covers, and a
// mono frame gets Cb = Cr = 0.
void Y4mFrameToYc(const Y4mConverter& converter, const uint8_t* data, YcPixel* image);

// Writes the filtered image back into the frame's planes, which still hold the
// samples it was made from. A chroma sample becomes the rounded mean of the
// positions it covers when the filter changed any of them.
void YcToY4mFrame(const Y4mConverter& converter, const YcPixel* image, uint8_t* data);

// The same for band `band` of `bands` (0 <= band < bands): bands of a frame
// share no sample, image row or chroma row, so they may run concurrently.
void Y4mBandToYc(const Y4mConverter& converter, const uint8_t* data, YcPixel* image, int32_t band, int32_t bands);
void YcToY4mBand(const Y4mConverter& converter, const YcPixel* image, uint8_t* data, int32_t band, int32_t bands);

// --- PNG samples ------------------------------------------------------------
// R, G and B (0 to maxSample) to YC, through R, G, B scaled to 0 to 4096.
YcPixel RgbToYc(int32_t red, int32_t green, int32_t blue, int32_t maxSample);
void YcToRgb(YcPixel pixel, int32_t maxSample, int32_t rgb[3]);
YcPixel GrayToYc(int32_t gray, int32_t maxSample);
int32_t YcToGray(YcPixel pixel, int32_t maxSample);

void PngToYc(const PngPicture& picture, YcPixel* image);
// Alpha is never touched.
void YcToPng(const YcPixel* image, PngPicture& picture);

#endif  // MORVINTA_TOOL_YC_CONVERT_H
