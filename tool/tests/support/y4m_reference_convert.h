// The y4m conversions written the plain way, one sample at a time with a
// division for every averaged chroma sample: the reference that the tool's
// faster conversions must match byte for byte.
#ifndef MORVINTA_TOOL_TESTS_Y4M_REFERENCE_CONVERT_H
#define MORVINTA_TOOL_TESTS_Y4M_REFERENCE_CONVERT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "rounding.h"
#include "yc_convert.h"

namespace reference {

// Converts whole frames between planar samples and 4:4:4 YC pixels in which 4096 stands for the
// full luma span and zero chroma is neutral. FrameToYc repeats each chroma sample over the pixels
// it covers; YcToFrame averages those pixels back. YcToFrame must be given the buffer the pixels
// came from, because it rewrites just the samples whose YC value has changed. Both directions read
// samples through LumaOf and ChromaOf, so the change test uses the same rounding as the first
// conversion. Depths start at 8 bits, where the scale unit is 1; at 10 bits it is 4.
inline int64_t Unit(int32_t bitDepth) { return int64_t{1} << (bitDepth - 8); }
inline int64_t MaxValue(int32_t bitDepth) { return (int64_t{1} << bitDepth) - 1; }

// Filtered values can land outside the depth's range, so they are clamped before storing: at 10
// bits, 1030 becomes 1023 and -3 becomes 0.
inline int32_t ToSample(int64_t value, int32_t bitDepth) {
    return static_cast<int32_t>(ClampTo(value, 0, MaxValue(bitDepth)));
}

inline int16_t ToYcValue(int32_t value) { return static_cast<int16_t>(ClampTo(value, INT16_MIN, INT16_MAX)); }

// The index counts samples, not bytes. Wide samples are little-endian: bytes 0x34, 0x02 give
// 0x234, which is 564.
inline uint32_t LoadSample(const uint8_t* plane, size_t index, bool wide) {
    return wide ? static_cast<uint32_t>(plane[2 * index] | (plane[2 * index + 1] << 8)) : plane[index];
}

// Expects a value already clamped by ToSample, since the casts would silently drop higher bits.
inline void StoreSample(uint8_t* plane, size_t index, bool wide, int32_t value) {
    if (wide) {
        plane[2 * index] = static_cast<uint8_t>(value & 0xff);
        plane[2 * index + 1] = static_cast<uint8_t>(value >> 8);
    } else {
        plane[index] = static_cast<uint8_t>(value);
    }
}

inline int32_t LumaToYc(int32_t sample, int32_t bitDepth, bool fullRange) {
    if (fullRange) return static_cast<int32_t>(RoundDiv(int64_t{sample} * 4096, MaxValue(bitDepth)));
    const int64_t k = Unit(bitDepth);
    // At 8 bits, 16 gives 0, 235 gives 4096 and 0 gives -299, so values below black survive as
    // negatives. The 64-bit k widens the product.
    return static_cast<int32_t>(RoundDiv((sample - 16 * k) * 4096, 219 * k));
}

inline int32_t ChromaToYc(int32_t sample, int32_t bitDepth, bool fullRange) {
    if (fullRange) {
        return static_cast<int32_t>(RoundDiv((sample - (int64_t{1} << (bitDepth - 1))) * 4096, MaxValue(bitDepth)));
    }
    const int64_t k = Unit(bitDepth);
    // At 8 bits, 128 gives 0, 240 gives 2048 and 16 gives -2048.
    return static_cast<int32_t>(RoundDiv((sample - 128 * k) * 4096, 224 * k));
}

inline int32_t YcToLuma(int32_t y, int32_t bitDepth, bool fullRange) {
    if (fullRange) return ToSample(RoundDiv(int64_t{y} * MaxValue(bitDepth), 4096), bitDepth);
    const int64_t k = Unit(bitDepth);
    // The offset joins the numerator so that rounding happens once. At 8 bits, y = 1000 gives
    // (219000 + 65536) / 4096 = 69.47, stored as 69.
    return ToSample(RoundDiv(int64_t{y} * 219 * k + 16 * k * 4096, 4096), bitDepth);
}

// Takes the sum rather than the mean, so averaging and scaling share one rounding. Four values of
// 2048 at 8-bit limited range give (8192 * 224 + 128 * 16384) / 16384 = 240. The count must not be
// zero.
inline int32_t YcToChroma(int64_t sum, int32_t count, int32_t bitDepth, bool fullRange) {
    const int64_t denominator = 4096 * int64_t{count};
    if (fullRange) {
        const int64_t centre = int64_t{1} << (bitDepth - 1);
        return ToSample(RoundDiv(sum * MaxValue(bitDepth) + centre * denominator, denominator), bitDepth);
    }
    const int64_t k = Unit(bitDepth);
    return ToSample(RoundDiv(sum * 224 * k + 128 * k * denominator, denominator), bitDepth);
}

// The stored sample's YC value, over-range samples read as the depth's maximum.
inline int16_t LumaOf(uint32_t stored, const Y4mFormat& format) {
    // A 16-bit word can exceed a 10-bit depth: 4095 is read as 1023.
    const int32_t sample = static_cast<int32_t>(std::min<int64_t>(stored, MaxValue(format.bitDepth)));
    return ToYcValue(LumaToYc(sample, format.bitDepth, format.fullRange));
}

inline int16_t ChromaOf(uint32_t stored, const Y4mFormat& format) {
    const int32_t sample = static_cast<int32_t>(std::min<int64_t>(stored, MaxValue(format.bitDepth)));
    return ToYcValue(ChromaToYc(sample, format.bitDepth, format.fullRange));
}

inline void FrameToYc(const Y4mFormat& format, const uint8_t* data, YcPixel* image) {
    const size_t width = static_cast<size_t>(format.width);
    const size_t lumaSamples = width * static_cast<size_t>(format.height);
    const bool wide = BytesPerSample(format) == 2;
    for (size_t i = 0; i < lumaSamples; ++i) {
        image[i].y = LumaOf(LoadSample(data, i, wide), format);
        image[i].cb = 0;
        image[i].cr = 0;
    }
    // Mono frames have no chroma planes to read, so the zeros set above stay as neutral chroma.
    if (format.mono) return;
    const size_t chromaWidth = static_cast<size_t>(ChromaWidth(format));
    const size_t chromaSamples = chromaWidth * static_cast<size_t>(ChromaHeight(format));
    const size_t bytes = wide ? 2 : 1;
    const uint8_t* cbPlane = data + lumaSamples * bytes;
    const uint8_t* crPlane = cbPlane + chromaSamples * bytes;
    for (size_t row = 0; row < static_cast<size_t>(format.height); ++row) {
        const size_t chromaRow = (row >> format.chromaShiftY) * chromaWidth;
        YcPixel* out = image + row * width;
        for (size_t column = 0; column < width; ++column) {
            // With both shifts at 1, the pixel at row 5, column 7 reads chroma row 2, column 3.
            const size_t c = chromaRow + (column >> format.chromaShiftX);
            out[column].cb = ChromaOf(LoadSample(cbPlane, c, wide), format);
            out[column].cr = ChromaOf(LoadSample(crPlane, c, wide), format);
        }
    }
}

inline void YcToFrame(const Y4mFormat& format, const YcPixel* image, uint8_t* data) {
    const size_t lumaSamples = static_cast<size_t>(format.width) * static_cast<size_t>(format.height);
    const bool wide = BytesPerSample(format) == 2;
    for (size_t i = 0; i < lumaSamples; ++i) {
        // Several deep samples can share one YC value, so converting an unchanged pixel back could
        // alter its bytes. Skipping it keeps them exactly, over-range words included.
        if (image[i].y != LumaOf(LoadSample(data, i, wide), format)) {
            StoreSample(data, i, wide, YcToLuma(image[i].y, format.bitDepth, format.fullRange));
        }
    }
    if (format.mono) return;
    const int32_t chromaWidth = ChromaWidth(format), chromaHeight = ChromaHeight(format);
    const size_t chromaSamples = static_cast<size_t>(chromaWidth) * static_cast<size_t>(chromaHeight);
    const size_t bytes = wide ? 2 : 1;
    uint8_t* cbPlane = data + lumaSamples * bytes;
    uint8_t* crPlane = cbPlane + chromaSamples * bytes;
    const int32_t width = format.width, height = format.height;
    for (int32_t cy = 0; cy < chromaHeight; ++cy) {
        const int32_t rowBegin = cy << format.chromaShiftY;
        // The last block is cut at the picture's edge: with height 37 and shift 1, chroma row 18
        // covers row 36 alone.
        const int32_t rowEnd = std::min(rowBegin + (1 << format.chromaShiftY), height);
        for (int32_t cx = 0; cx < chromaWidth; ++cx) {
            const int32_t columnBegin = cx << format.chromaShiftX;
            const int32_t columnEnd = std::min(columnBegin + (1 << format.chromaShiftX), width);
            const size_t c = static_cast<size_t>(cy) * static_cast<size_t>(chromaWidth) + static_cast<size_t>(cx);
            const int16_t cbWas = ChromaOf(LoadSample(cbPlane, c, wide), format);
            const int16_t crWas = ChromaOf(LoadSample(crPlane, c, wide), format);
            int64_t cbSum = 0, crSum = 0;
            bool cbChanged = false, crChanged = false;
            for (int32_t row = rowBegin; row < rowEnd; ++row) {
                const YcPixel* line = image + static_cast<size_t>(row) * static_cast<size_t>(width);
                for (int32_t column = columnBegin; column < columnEnd; ++column) {
                    cbSum += line[column].cb;
                    crSum += line[column].cr;
                    // Each pixel is compared, not the average, so changes of +5 and -5 that cancel
                    // in the sum still count as a change.
                    cbChanged |= line[column].cb != cbWas;
                    crChanged |= line[column].cr != crWas;
                }
            }
            // Cut blocks divide by the pixels they really hold; a 4:2:0 corner may have one
            // instead of four.
            const int32_t count = (rowEnd - rowBegin) * (columnEnd - columnBegin);
            if (cbChanged) StoreSample(cbPlane, c, wide, YcToChroma(cbSum, count, format.bitDepth, format.fullRange));
            if (crChanged) StoreSample(crPlane, c, wide, YcToChroma(crSum, count, format.bitDepth, format.fullRange));
        }
    }
}

}  // namespace reference

#endif  // MORVINTA_TOOL_TESTS_Y4M_REFERENCE_CONVERT_H
