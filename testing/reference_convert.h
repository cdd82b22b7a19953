// The conversions written the plain way, one sample at a time with a
// division for every averaged chroma sample and the formulas spelled out
// again: the reference that the kit's kernels must match byte for byte.
#ifndef MORVINTA_KIT_TESTS_REFERENCE_CONVERT_H
#define MORVINTA_KIT_TESTS_REFERENCE_CONVERT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "morvinta/host.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/image.h"

namespace reference {

using morvinta::kit::ImageFormat;
using morvinta::kit::ImageIn;
using morvinta::kit::ImageOut;
using morvinta::kit::Layout;

// Converts pictures between their stored samples and YC pixels, and back. ToYcImage runs PixelToYc
// over the picture; BackFromYcImage runs it again on the same input to find what the filter
// changed, and converts only that, copying the other samples as stored. It therefore needs the
// input the YC image was made from. The divisions made here round through this function, to the
// nearest integer with halves away from zero: -5 / 2 gives (10 + 2) / 4 = 3, so -3. The
// denominator must be positive.
inline int64_t RoundHalfAway(int64_t numerator, int64_t denominator) {
    const int64_t magnitude = (2 * (numerator < 0 ? -numerator : numerator) + denominator) / (2 * denominator);
    return numerator < 0 ? -magnitude : magnitude;
}

inline int64_t Clamp(int64_t value, int64_t low, int64_t high) { return std::min(std::max(value, low), high); }
// Values outside int16 saturate instead of wrapping in the cast: 40000 becomes 32767.
inline int16_t ToYc(int64_t value) { return static_cast<int16_t>(Clamp(value, INT16_MIN, INT16_MAX)); }
// The size of one 8-bit step at this depth: 4 at 10 bits, where black moves from 16 to 64. Depths
// below 8 would shift by a negative count.
inline int64_t Unit(int32_t bits) { return int64_t{1} << (bits - 8); }
inline int64_t Max(int32_t bits) { return (int64_t{1} << bits) - 1; }

inline int32_t LumaToYc(int64_t sample, int32_t bits, bool full) {
    // A 16-bit word can hold more than its depth allows: 5000 in a 10-bit picture counts as 1023.
    sample = std::min(sample, Max(bits));
    if (full) return static_cast<int32_t>(RoundHalfAway(sample * 4096, Max(bits)));
    // At 8 bits, 16 maps to 0 and 235 to 4096. Samples beyond these are kept, not clipped: 0 gives
    // -299 and 255 gives 4470.
    return static_cast<int32_t>(RoundHalfAway((sample - 16 * Unit(bits)) * 4096, 219 * Unit(bits)));
}

// Centred on the middle code, so neutral chroma is 0. In 8-bit limited range 16 and 240 give -2048
// and 2048; full range is lopsided, 0 giving -2056 and 255 giving 2040.
inline int32_t ChromaToYc(int64_t sample, int32_t bits, bool full) {
    sample = std::min(sample, Max(bits));
    if (full) return static_cast<int32_t>(RoundHalfAway((sample - (int64_t{1} << (bits - 1))) * 4096, Max(bits)));
    return static_cast<int32_t>(RoundHalfAway((sample - 128 * Unit(bits)) * 4096, 224 * Unit(bits)));
}

inline int32_t YcToLuma(int64_t y, int32_t bits, bool full) {
    if (full) return static_cast<int32_t>(Clamp(RoundHalfAway(y * Max(bits), 4096), 0, Max(bits)));
    return static_cast<int32_t>(
        Clamp(RoundHalfAway(y * 219 * Unit(bits) + 16 * Unit(bits) * 4096, 4096), 0, Max(bits)));
}

// Averaging, scaling and the offset share one division, so rounding happens once and on the final
// code. Four limited-range 8-bit pixels of -64 sum to -256, which stands for 124.5 and gives 125;
// adding 128 after rounding -3.5 to -4 would give 124. The count must not be 0.
inline int32_t YcToChroma(int64_t sum, int64_t count, int32_t bits, bool full) {
    const int64_t d = 4096 * count;
    if (full) {
        return static_cast<int32_t>(
            Clamp(RoundHalfAway(sum * Max(bits) + (int64_t{1} << (bits - 1)) * d, d), 0, Max(bits)));
    }
    return static_cast<int32_t>(
        Clamp(RoundHalfAway(sum * 224 * Unit(bits) + 128 * Unit(bits) * d, d), 0, Max(bits)));
}

// Little-endian two-byte samples, or single bytes.
inline uint32_t Load(const uint8_t* row, size_t index, int32_t bytes) {
    // The index counts samples, not bytes, here and in Store.
    return bytes == 2 ? static_cast<uint32_t>(row[2 * index] | (row[2 * index + 1] << 8)) : row[index];
}

inline void Store(uint8_t* row, size_t index, int32_t bytes, uint32_t value) {
    if (bytes == 2) {
        row[2 * index] = static_cast<uint8_t>(value & 0xff);
        row[2 * index + 1] = static_cast<uint8_t>(value >> 8);
    } else {
        row[index] = static_cast<uint8_t>(value);
    }
}

// Where the chroma sample of chroma row cy, column cx lies: its plane row
// and its index in it; Cr follows Cb in a semi-planar row.
struct ChromaAt {
    const uint8_t* cbRow;
    const uint8_t* crRow;
    size_t cbIndex;
    size_t crIndex;
};

inline ChromaAt ChromaOf(const ImageFormat& f, const ImageIn& in, int32_t cy, int32_t cx) {
    if (morvinta::kit::IsSemiPlanar(f.layout)) {
        // Both components share plane 1: column 3 has Cb at index 6 and Cr at index 7.
        const uint8_t* row = in.planes[1] + in.strides[1] * cy;
        return {row, row, 2 * static_cast<size_t>(cx), 2 * static_cast<size_t>(cx) + 1};
    }
    return {in.planes[1] + in.strides[1] * cy, in.planes[2] + in.strides[2] * cy, static_cast<size_t>(cx),
            static_cast<size_t>(cx)};
}

inline YcPixel PixelToYc(const ImageFormat& f, const ImageIn& in, int32_t x, int32_t y) {
    const int32_t b = f.sampleBytes;
    if (morvinta::kit::IsInterleaved(f.layout)) {
        const int32_t channels = morvinta::kit::ChannelsOf(f.layout);
        const uint8_t* row = in.planes[0] + in.strides[0] * y;
        const size_t at = static_cast<size_t>(x) * static_cast<size_t>(channels);
        const int64_t max = Max(f.bitDepth);
        auto scaled = [&](size_t i) { return RoundHalfAway(int64_t{Load(row, at + i, b)} * 4096, max); };
        // Gray has no chroma, and a second channel, the alpha, does not enter the YC pixel.
        if (channels < 3) return YcPixel{ToYc(scaled(0)), 0, 0};
        const int64_t r = scaled(0), g = scaled(1), bl = scaled(2);
        // Luma is kept multiplied by 1000, so that Cb and Cr are rounded once, from the exact
        // value and not from a rounded luma. Full 8-bit red has r = 4096 and y1000 = 1224704,
        // which gives 1225, -691, 2047. Equal r, g and b give a chroma of exactly 0.
        const int64_t y1000 = 299 * r + 587 * g + 114 * bl;
        return YcPixel{ToYc(RoundHalfAway(y1000, 1000)), ToYc(RoundHalfAway(564 * (1000 * bl - y1000), 1000000)),
                       ToYc(RoundHalfAway(713 * (1000 * r - y1000), 1000000))};
    }
    // Brings samples held in the high bits of their word down to their value: with a shift of 6,
    // 0xFFC0 becomes 1023.
    const int32_t shift = f.sampleShift;
    YcPixel p{ToYc(LumaToYc(Load(in.planes[0] + in.strides[0] * y, static_cast<size_t>(x), b) >> shift, f.bitDepth,
                            f.fullRange)),
              0, 0};
    // Must come before ChromaOf, which reads the chroma planes.
    if (f.layout == Layout::Mono) return p;
    // Each pixel takes its block's sample as it is, without interpolation: with a horizontal shift
    // of 1, columns 4 and 5 both use chroma column 2.
    const ChromaAt c = ChromaOf(f, in, y >> morvinta::kit::ChromaShiftY(f.layout),
                                x >> morvinta::kit::ChromaShiftX(f.layout));
    p.cb = ToYc(ChromaToYc(Load(c.cbRow, c.cbIndex, b) >> shift, f.bitDepth, f.fullRange));
    p.cr = ToYc(ChromaToYc(Load(c.crRow, c.crIndex, b) >> shift, f.bitDepth, f.fullRange));
    return p;
}

// The whole picture to YC, dense, row by row.
inline std::vector<YcPixel> ToYcImage(const ImageFormat& f, const ImageIn& in) {
    std::vector<YcPixel> image(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
    for (int32_t y = 0; y < f.height; ++y) {
        for (int32_t x = 0; x < f.width; ++x) image[static_cast<size_t>(y * f.width + x)] = PixelToYc(f, in, x, y);
    }
    return image;
}

inline bool Same(YcPixel a, YcPixel b) { return a.y == b.y && a.cb == b.cb && a.cr == b.cr; }

// The dense filtered image back into `out`: every sample of the picture is
// written, the input's own where the filter changed nothing it stands for.
inline void BackFromYcImage(const ImageFormat& f, const std::vector<YcPixel>& image, const ImageIn& in,
                            const ImageOut& out) {
    const int32_t b = f.sampleBytes;
    auto at = [&](int32_t x, int32_t y) { return image[static_cast<size_t>(y * f.width + x)]; };
    if (morvinta::kit::IsInterleaved(f.layout)) {
        const int32_t channels = morvinta::kit::ChannelsOf(f.layout);
        const bool alpha = channels == 2 || channels == 4;
        const int32_t colours = alpha ? channels - 1 : channels;
        for (int32_t y = 0; y < f.height; ++y) {
            const uint8_t* inRow = in.planes[0] + in.strides[0] * y;
            uint8_t* outRow = out.planes[0] + out.strides[0] * y;
            for (int32_t x = 0; x < f.width; ++x) {
                const size_t first = static_cast<size_t>(x) * static_cast<size_t>(channels);
                int32_t values[4];
                // Starts from the stored samples, so an unchanged pixel is written back exactly
                // and the alpha of a gray pixel passes through.
                for (int32_t i = 0; i < channels; ++i) values[i] = static_cast<int32_t>(Load(inRow, first + size_t(i), b));
                // Conversion there and back can lose detail: 16-bit gray 1 becomes YC 0 and would
                // return as 0. Hence only pixels whose YC value differs are converted. A change in
                // any one component counts, as R, G and B each depend on luma.
                if (!Same(at(x, y), PixelToYc(f, in, x, y))) {
                    const int32_t max = static_cast<int32_t>(Max(f.bitDepth));
                    if (colours == 3) {
                        morvinta::kit::YcToRgb(at(x, y), max, values);
                    } else {
                        values[0] = static_cast<int32_t>(Clamp(RoundHalfAway(int64_t{at(x, y).y} * max, 4096), 0, max));
                    }
                }
                for (int32_t i = 0; i < channels; ++i) {
                    Store(outRow, first + size_t(i), b, static_cast<uint32_t>(values[i]));
                }
            }
        }
        return;
    }
    for (int32_t y = 0; y < f.height; ++y) {
        const uint8_t* inRow = in.planes[0] + in.strides[0] * y;
        uint8_t* outRow = out.planes[0] + out.strides[0] * y;
        for (int32_t x = 0; x < f.width; ++x) {
            const uint32_t stored = Load(inRow, static_cast<size_t>(x), b);
            // Only luma decides here; a change in chroma alone leaves the stored luma sample as it
            // was, including any bits below the shift.
            const bool changed = at(x, y).y != PixelToYc(f, in, x, y).y;
            Store(outRow, static_cast<size_t>(x), b,
                  changed ? static_cast<uint32_t>(YcToLuma(at(x, y).y, f.bitDepth, f.fullRange)) << f.sampleShift
                          : stored);
        }
    }
    if (f.layout == Layout::Mono) return;
    const int32_t sx = morvinta::kit::ChromaShiftX(f.layout), sy = morvinta::kit::ChromaShiftY(f.layout);
    // Rounded up, so an odd edge still has a chroma sample: width 13 with a shift of 1 gives 7
    // columns, the last covering one pixel column.
    const int32_t cw = (f.width + (1 << sx) - 1) >> sx, ch = (f.height + (1 << sy) - 1) >> sy;
    // A read-only view of the output, so that ChromaOf finds positions in both pictures; the
    // const_cast at the stores undoes it.
    const ImageIn outAsIn{{out.planes[0], out.planes[1], out.planes[2]}, {out.strides[0], out.strides[1], out.strides[2]}};
    for (int32_t cy = 0; cy < ch; ++cy) {
        for (int32_t cx = 0; cx < cw; ++cx) {
            const ChromaAt c = ChromaOf(f, in, cy, cx);
            const ChromaAt o = ChromaOf(f, outAsIn, cy, cx);
            // The same value PixelToYc gave every pixel of this block, so a pixel that differs
            // from it was changed by the filter.
            const int16_t cbWas = ToYc(ChromaToYc(Load(c.cbRow, c.cbIndex, b) >> f.sampleShift, f.bitDepth, f.fullRange));
            const int16_t crWas = ToYc(ChromaToYc(Load(c.crRow, c.crIndex, b) >> f.sampleShift, f.bitDepth, f.fullRange));
            int64_t cbSum = 0, crSum = 0, count = 0;
            bool cbChanged = false, crChanged = false;
            // Blocks are cut at the picture's edge and count holds the pixels really summed, at
            // least 1. Dividing by the full block size would pull edge chroma towards 0.
            for (int32_t y = cy << sy; y < std::min((cy + 1) << sy, f.height); ++y) {
                for (int32_t x = cx << sx; x < std::min((cx + 1) << sx, f.width); ++x) {
                    cbSum += at(x, y).cb;
                    crSum += at(x, y).cr;
                    // Tested pixel by pixel, not on the average: changes of +5 and -5 cancel in
                    // the sum but still count as a change.
                    cbChanged |= at(x, y).cb != cbWas;
                    crChanged |= at(x, y).cr != crWas;
                    ++count;
                }
            }
            // Once any pixel has changed, the whole block is averaged, unchanged pixels included:
            // 100, 100, 100 and 140 give 110. Cb and Cr are decided separately, so one can be
            // recomputed while the other keeps its stored sample.
            const uint32_t cb = cbChanged ? static_cast<uint32_t>(YcToChroma(cbSum, count, f.bitDepth, f.fullRange))
                                                << f.sampleShift
                                          : Load(c.cbRow, c.cbIndex, b);
            const uint32_t cr = crChanged ? static_cast<uint32_t>(YcToChroma(crSum, count, f.bitDepth, f.fullRange))
                                                << f.sampleShift
                                          : Load(c.crRow, c.crIndex, b);
            Store(const_cast<uint8_t*>(o.cbRow), o.cbIndex, b, cb);
            Store(const_cast<uint8_t*>(o.crRow), o.crIndex, b, cr);
        }
    }
}

}  // namespace reference

#endif  // MORVINTA_KIT_TESTS_REFERENCE_CONVERT_H
