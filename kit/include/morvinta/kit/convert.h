// Conversions between stored samples and the filter's YC values (Y 0 to 4096
// for black to white, Cb and Cr centred on 0). Every result is rounded once,
// half away from zero, and the way back is clamped to the sample range.
//
// YUV, n bits, k = 2^(n - 8): limited range Y = (y - 16k) x 4096 / 219k and
// C = (c - 128k) x 4096 / 224k; full range Y = y x 4096 / (2^n - 1) and
// C = (c - 2^(n-1)) x 4096 / (2^n - 1). Subsampled chroma is repeated over the
// positions each sample covers and comes back as the mean of them.
// Interleaved: R, G, B scaled to 0 to 4096, Y = 0.299 R + 0.587 G + 0.114 B,
// Cb = 0.564 (B - Y), Cr = 0.713 (R - Y); gray has Cb = Cr = 0.
//
// Going back, a sample is rewritten only where the filter changed a value it
// stands for; elsewhere the output gets the input's sample exactly.
#ifndef MORVINTA_KIT_CONVERT_H
#define MORVINTA_KIT_CONVERT_H

#include <cstddef>
#include <cstdint>

#include "morvinta/kit/pixel.h"
#include "morvinta/kit/convert_kernels.h"
#include "morvinta/kit/image.h"

namespace morvinta::kit {

// --- single samples ---------------------------------------------------------
int32_t YuvLumaToYc(int32_t sample, int32_t bitDepth, bool fullRange);
int32_t YuvChromaToYc(int32_t sample, int32_t bitDepth, bool fullRange);
int32_t YcToYuvLuma(int32_t y, int32_t bitDepth, bool fullRange);
// The sample for the mean of `count` chroma values summing to `sum`.
int32_t YcToYuvChroma(int64_t sum, int32_t count, int32_t bitDepth, bool fullRange);

// R, G and B (0 to maxSample) to YC and back.
YcPixel RgbToYc(int32_t red, int32_t green, int32_t blue, int32_t maxSample);
void YcToRgb(YcPixel pixel, int32_t maxSample, int32_t rgb[3]);
YcPixel GrayToYc(int32_t gray, int32_t maxSample);
int32_t YcToGray(YcPixel pixel, int32_t maxSample);

// --- pictures ---------------------------------------------------------------
// Everything one format's conversions need, built once per stream or size.
struct Converter {
    ImageFormat format;
    YuvTables tables;        // YUV layouts only
    void* tableMemory;       // owns the tables
    int32_t maxSample;       // 2^bitDepth - 1
    // Every stored value comes back unchanged from its own YC value (so far,
    // 8-bit YUV), so the way back needs not compare with the input.
    bool roundTrips;

    Converter() : format{}, tables{}, tableMemory(nullptr), maxSample(0), roundTrips(false) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter();
};

enum class ConverterStatus : int32_t {
    Ready = 0,
    BadFormat = 1,  // FormatProblem says why
    NoMemory = 2,   // the tables could not be allocated
};

// Builds the converter for `format`; anything it held before is released.
ConverterStatus InitConverter(Converter& converter, const ImageFormat& format);
void ReleaseConverter(Converter& converter);

// Makes `view` convert pictures of `width` x `height` in the format of
// `from`, with the tables of `from`, which must outlive it; what `view` held
// before is released. For a part of a picture (a region and its reach) that
// begins on whole chroma samples: its rows convert as the same pixels of the
// whole picture do.
void ShareConverter(const Converter& from, int32_t width, int32_t height, Converter& view);

// Rows first to last - 1 of `input` to YC, row `first` going to `out` and each
// next row `outStride` pixels further.
void RowsToYc(const Converter& converter, const ConversionKernels& kernels, const ImageIn& input, int32_t first,
              int32_t last, YcPixel* out, ptrdiff_t outStride);

// Rows first to last - 1 back from the filtered `image` (laid out as RowsToYc
// writes it) into `output`, reading `input`, which holds the samples the image
// was made from. `output` may be `input` itself, or any picture of the same
// format. With vertically subsampled chroma, `first` must begin a chroma row
// and `last` end one (or be the height).
void RowsBack(const Converter& converter, const ConversionKernels& kernels, const YcPixel* image,
              ptrdiff_t imageStride, const ImageIn& input, const ImageOut& output, int32_t first, int32_t last);

// Rows that a chroma row spans: 2 for Yuv420 and Nv12, else 1.
int32_t RowsPerChromaRow(Layout layout);

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_CONVERT_H
