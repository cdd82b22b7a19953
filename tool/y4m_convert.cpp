#include <algorithm>
#include <cstddef>

#include "rounding.h"
#include "yc_convert.h"

namespace {

int64_t Unit(int32_t bitDepth) { return int64_t{1} << (bitDepth - 8); }  // k = 2^(n - 8)
int64_t MaxValue(int32_t bitDepth) { return (int64_t{1} << bitDepth) - 1; }

int32_t ToSample(int64_t value, int32_t bitDepth) {
    return static_cast<int32_t>(ClampTo(value, 0, MaxValue(bitDepth)));
}

int16_t ToYcValue(int32_t value) { return static_cast<int16_t>(ClampTo(value, INT16_MIN, INT16_MAX)); }

uint32_t LoadSample(const uint8_t* plane, size_t index, bool wide) {
    return wide ? static_cast<uint32_t>(plane[2 * index] | (plane[2 * index + 1] << 8)) : plane[index];
}

void StoreSample(uint8_t* plane, size_t index, bool wide, int32_t value) {
    if (wide) {
        plane[2 * index] = static_cast<uint8_t>(value & 0xff);
        plane[2 * index + 1] = static_cast<uint8_t>(value >> 8);
    } else {
        plane[index] = static_cast<uint8_t>(value);
    }
}

struct PlaneLayout {
    size_t lumaSamples;
    size_t chromaSamples;
    int32_t chromaWidth;
    int32_t chromaHeight;
    bool wide;
};

PlaneLayout LayoutOf(const Y4mFormat& format) {
    PlaneLayout layout{};
    layout.lumaSamples = static_cast<size_t>(format.width) * static_cast<size_t>(format.height);
    layout.chromaWidth = ChromaWidth(format);
    layout.chromaHeight = ChromaHeight(format);
    layout.chromaSamples = static_cast<size_t>(layout.chromaWidth) * static_cast<size_t>(layout.chromaHeight);
    layout.wide = BytesPerSample(format) == 2;
    return layout;
}

}  // namespace

int32_t Y4mLumaToYc(int32_t sample, int32_t bitDepth, bool fullRange) {
    if (fullRange) return static_cast<int32_t>(RoundDiv(int64_t{sample} * 4096, MaxValue(bitDepth)));
    const int64_t k = Unit(bitDepth);
    return static_cast<int32_t>(RoundDiv((sample - 16 * k) * 4096, 219 * k));
}

int32_t Y4mChromaToYc(int32_t sample, int32_t bitDepth, bool fullRange) {
    if (fullRange) {
        return static_cast<int32_t>(RoundDiv((sample - (int64_t{1} << (bitDepth - 1))) * 4096, MaxValue(bitDepth)));
    }
    const int64_t k = Unit(bitDepth);
    return static_cast<int32_t>(RoundDiv((sample - 128 * k) * 4096, 224 * k));
}

// The way back rounds the sample itself, offset included: y = Y x 219k / 4096
// + 16k is one fraction, rounded once.
int32_t YcToY4mLuma(int32_t y, int32_t bitDepth, bool fullRange) {
    if (fullRange) return ToSample(RoundDiv(int64_t{y} * MaxValue(bitDepth), 4096), bitDepth);
    const int64_t k = Unit(bitDepth);
    return ToSample(RoundDiv(int64_t{y} * 219 * k + 16 * k * 4096, 4096), bitDepth);
}

int32_t YcToY4mChroma(int64_t sum, int32_t count, int32_t bitDepth, bool fullRange) {
    const int64_t denominator = 4096 * int64_t{count};
    if (fullRange) {
        const int64_t centre = int64_t{1} << (bitDepth - 1);
        return ToSample(RoundDiv(sum * MaxValue(bitDepth) + centre * denominator, denominator), bitDepth);
    }
    const int64_t k = Unit(bitDepth);
    return ToSample(RoundDiv(sum * 224 * k + 128 * k * denominator, denominator), bitDepth);
}

void InitY4mConverter(const Y4mFormat& format, Y4mConverter& converter) {
    converter.format = format;
    const size_t stored = size_t{1} << (8 * BytesPerSample(format));
    const int32_t maxSample = static_cast<int32_t>(MaxValue(format.bitDepth));
    converter.lumaToYc.resize(stored);
    converter.chromaToYc.resize(stored);
    for (size_t value = 0; value < stored; ++value) {
        // Samples above the depth's range are read as its maximum.
        const int32_t sample = value > static_cast<size_t>(maxSample) ? maxSample : static_cast<int32_t>(value);
        converter.lumaToYc[value] = ToYcValue(Y4mLumaToYc(sample, format.bitDepth, format.fullRange));
        converter.chromaToYc[value] = ToYcValue(Y4mChromaToYc(sample, format.bitDepth, format.fullRange));
    }
    converter.ycToLuma.resize(65536);
    for (int32_t y = INT16_MIN; y <= INT16_MAX; ++y) {
        converter.ycToLuma[static_cast<size_t>(y + 32768)] =
            static_cast<uint16_t>(YcToY4mLuma(y, format.bitDepth, format.fullRange));
    }
}

void Y4mFrameToYc(const Y4mConverter& converter, const uint8_t* data, YcPixel* image) {
    const Y4mFormat& format = converter.format;
    const PlaneLayout layout = LayoutOf(format);
    const size_t width = static_cast<size_t>(format.width);
    for (size_t i = 0; i < layout.lumaSamples; ++i) {
        image[i].y = converter.lumaToYc[LoadSample(data, i, layout.wide)];
        image[i].cb = 0;
        image[i].cr = 0;
    }
    if (format.mono) return;
    const size_t bytes = layout.wide ? 2 : 1;
    const uint8_t* cbPlane = data + layout.lumaSamples * bytes;
    const uint8_t* crPlane = cbPlane + layout.chromaSamples * bytes;
    for (size_t row = 0; row < static_cast<size_t>(format.height); ++row) {
        const size_t chromaRow = (row >> format.chromaShiftY) * static_cast<size_t>(layout.chromaWidth);
        YcPixel* out = image + row * width;
        for (size_t column = 0; column < width; ++column) {
            const size_t c = chromaRow + (column >> format.chromaShiftX);
            out[column].cb = converter.chromaToYc[LoadSample(cbPlane, c, layout.wide)];
            out[column].cr = converter.chromaToYc[LoadSample(crPlane, c, layout.wide)];
        }
    }
}

void YcToY4mFrame(const Y4mConverter& converter, const YcPixel* image, uint8_t* data) {
    const Y4mFormat& format = converter.format;
    const PlaneLayout layout = LayoutOf(format);
    for (size_t i = 0; i < layout.lumaSamples; ++i) {
        const uint32_t stored = LoadSample(data, i, layout.wide);
        if (image[i].y != converter.lumaToYc[stored]) {
            StoreSample(data, i, layout.wide, converter.ycToLuma[static_cast<size_t>(image[i].y + 32768)]);
        }
    }
    if (format.mono) return;
    const size_t bytes = layout.wide ? 2 : 1;
    uint8_t* cbPlane = data + layout.lumaSamples * bytes;
    uint8_t* crPlane = cbPlane + layout.chromaSamples * bytes;
    const int32_t width = format.width, height = format.height;
    for (int32_t cy = 0; cy < layout.chromaHeight; ++cy) {
        const int32_t rowBegin = cy << format.chromaShiftY;
        const int32_t rowEnd = std::min(rowBegin + (1 << format.chromaShiftY), height);
        for (int32_t cx = 0; cx < layout.chromaWidth; ++cx) {
            const int32_t columnBegin = cx << format.chromaShiftX;
            const int32_t columnEnd = std::min(columnBegin + (1 << format.chromaShiftX), width);
            const size_t c = static_cast<size_t>(cy) * static_cast<size_t>(layout.chromaWidth) + static_cast<size_t>(cx);
            const int16_t cbWas = converter.chromaToYc[LoadSample(cbPlane, c, layout.wide)];
            const int16_t crWas = converter.chromaToYc[LoadSample(crPlane, c, layout.wide)];
            int64_t cbSum = 0, crSum = 0;
            bool cbChanged = false, crChanged = false;
            for (int32_t row = rowBegin; row < rowEnd; ++row) {
                const YcPixel* line = image + static_cast<size_t>(row) * static_cast<size_t>(width);
                for (int32_t column = columnBegin; column < columnEnd; ++column) {
                    cbSum += line[column].cb;
                    crSum += line[column].cr;
                    cbChanged |= line[column].cb != cbWas;
                    crChanged |= line[column].cr != crWas;
                }
            }
            const int32_t count = (rowEnd - rowBegin) * (columnEnd - columnBegin);
            if (cbChanged) StoreSample(cbPlane, c, layout.wide, YcToY4mChroma(cbSum, count, format.bitDepth, format.fullRange));
            if (crChanged) StoreSample(crPlane, c, layout.wide, YcToY4mChroma(crSum, count, format.bitDepth, format.fullRange));
        }
    }
}
