// The reference conversion kernels, one template per row shape.
#include <cstddef>
#include <cstring>

#include "morvinta/kit/convert.h"
#include "morvinta/kit/convert_kernels.h"
#include "colour_formulas.h"
#include "convert_internal.h"
#include "rounding.h"

namespace morvinta::kit {

namespace {

// Samples are read and written through memcpy: planes are bytes, and a
// two-byte sample may lie at any offset a host gives.
template <typename Sample>
uint32_t Load(const uint8_t* plane, size_t index) {
    // `index` counts samples, not bytes, so the byte offset is `index` times the sample size:
    // sample 3 of a two-byte row starts at byte 6.
    Sample value;
    std::memcpy(&value, plane + index * sizeof(Sample), sizeof value);
    return value;
}

template <typename Sample>
void Store(uint8_t* plane, size_t index, uint32_t value) {
    // The cast keeps only the low bits, so a value must already fit the sample. Computed values
    // are clamped to the sample maximum before they get here; the others come from a table or were
    // loaded as the same type.
    const Sample sample = static_cast<Sample>(value);
    std::memcpy(plane + index * sizeof(Sample), &sample, sizeof sample);
}

// --- YUV --------------------------------------------------------------------

template <typename Sample>
void MonoToYc(const uint8_t* luma, const uint8_t*, const uint8_t*, YcPixel* out, int32_t width,
              const YuvTables* tables) {
    const int16_t* lumaToYc = tables->lumaToYc;
    // A gray picture has no chroma, so the two unnamed plane pointers are not read; they are there
    // for the signature that the other YUV kernels share. Cb and Cr start at 0, the neutral value.
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) out[x] = YcPixel{lumaToYc[Load<Sample>(luma, x)], 0, 0};
}

// Step: samples from one chroma value to the next, 2 where Cb and Cr alternate.
template <typename Sample, int ShiftX, int Step>
void ToYc(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, YcPixel* out, int32_t width,
          const YuvTables* tables) {
    const int16_t* lumaToYc = tables->lumaToYc;
    const int16_t* chromaToYc = tables->chromaToYc;
    const size_t columns = static_cast<size_t>(width);
    // Whole blocks only. With ShiftX 1 a row of 5 pixels has 2 blocks, which cover columns 0 to 3,
    // and the last column is left to the code after the loop.
    const size_t blocks = columns >> ShiftX;
    for (size_t c = 0; c < blocks; ++c) {
        // `cb` and `cr` each point at their own first sample, also where the two alternate in one
        // row; Step then skips the other component's samples.
        const int16_t cbValue = chromaToYc[Load<Sample>(cb, c * Step)];
        const int16_t crValue = chromaToYc[Load<Sample>(cr, c * Step)];
        for (size_t j = 0; j < (size_t{1} << ShiftX); ++j) {
            // Chroma is repeated, not interpolated: with ShiftX 1, chroma sample 2 goes to pixels
            // 4 and 5 alike. BlockBack relies on this when it compares each covered pixel with the
            // one stored sample.
            const size_t x = (c << ShiftX) + j;
            out[x] = YcPixel{lumaToYc[Load<Sample>(luma, x)], cbValue, crValue};
        }
    }
    // The odd last column has a chroma sample of its own, at index `blocks`, so a halved chroma
    // row must hold (width + 1) / 2 samples. At full chroma width the loop has already covered the
    // row.
    if (ShiftX != 0 && (columns & 1) != 0) {
        out[columns - 1] = YcPixel{lumaToYc[Load<Sample>(luma, columns - 1)],
                                   chromaToYc[Load<Sample>(cb, blocks * Step)],
                                   chromaToYc[Load<Sample>(cr, blocks * Step)]};
    }
}

// Compare: whether to compare with the stored sample's own value. Without,
// the value goes back as it is, which gives the same sample when every stored
// value comes back from its own YC value.
template <typename Sample, bool Compare>
void LumaBack(const YcPixel* image, const uint8_t* in, uint8_t* out, int32_t width, const YuvTables* tables) {
    const uint16_t* ycToLuma = tables->ycToLuma;
    const int16_t* lumaToYc = tables->lumaToYc;
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
        const int16_t y = image[x].y;
        // The table is indexed by the whole int16_t range moved up by 32768: -32768 reads entry 0
        // and 32767 reads entry 65535. The sum is made in int, so it cannot overflow.
        const uint32_t back = ycToLuma[static_cast<size_t>(y + 32768)];
        if (Compare) {
            const uint32_t stored = Load<Sample>(in, x);
            // Several stored samples can share one YC value: at 16 bits full range, one YC step
            // spans about 16 samples. Taking `back` for a pixel the filter left alone would move
            // it to another sample of that group, so the stored one is kept.
            Store<Sample>(out, x, y != lumaToYc[stored] ? back : stored);
        } else {
            // `in` is not read on this path.
            Store<Sample>(out, x, back);
        }
    }
}

// The sample for the mean of 2^log2Count chroma values summing to `sum`: the
// divisor 4096 x count is a power of two, so the rounding is a shift.
int32_t ChromaFromSum(const YuvTables& tables, int64_t sum, int32_t log2Count) {
    // The mean's divisor (2^log2Count) and the YC scale (4096 = 2^12) are taken out in one shift,
    // so the result is rounded once. For example, with a chroma scale of 224 and a centre of 128,
    // four values summing to 400 give 89600 + 128 x 16384 = 2186752; adding 8192 and shifting by
    // 14 gives 133, for an exact 133.47.
    const int32_t shift = 12 + log2Count;
    const int64_t numerator = sum * tables.chromaScale + (tables.chromaCentre << shift);
    // Below zero the sample would be clamped to 0 whichever way it rounded.
    const int64_t rounded = ((numerator > 0 ? numerator : 0) + (int64_t{1} << (shift - 1))) >> shift;
    // The clamp comes before the shift because `maxSample` is the largest sample before it is
    // moved up to its place in the stored word.
    return static_cast<int32_t>(ClampTo(rounded, 0, tables.maxSample) << tables.sampleShift);
}

// One chroma sample and the Columns x Rows positions it covers, x being the
// first of them and c the sample's index in its row.
template <typename Sample, int Step, int Columns, int Rows, bool Compare>
void BlockBack(const YuvTables& tables, const YcPixel* const* lines, size_t x, const uint8_t* cbIn,
               const uint8_t* crIn, uint8_t* cbOut, uint8_t* crOut, size_t c) {
    // At most four int16_t values go into each sum, so its magnitude stays within 131072 and 32
    // bits are ample.
    int32_t cbSum = 0, crSum = 0;
    for (int r = 0; r < Rows; ++r) {
        for (int j = 0; j < Columns; ++j) {
            cbSum += lines[r][x + static_cast<size_t>(j)].cb;
            crSum += lines[r][x + static_cast<size_t>(j)].cr;
        }
    }
    // One position gives 0, two in either direction give 1, and a 2 x 2 block gives 2.
    constexpr int32_t log2Count = (Columns == 2) + (Rows == 2);
    const size_t at = c * Step;
    if (Compare) {
        // Both stored samples are read before either is written, so the output planes may be the
        // input planes.
        const uint32_t cbStored = Load<Sample>(cbIn, at), crStored = Load<Sample>(crIn, at);
        // The stored sample stands for all the positions it covers, so one pixel that differs from
        // its YC value is enough to make it anew from the mean of them all. Cb and Cr are judged
        // apart: a change in one leaves the other's stored sample as it was.
        const int16_t cbWas = tables.chromaToYc[cbStored], crWas = tables.chromaToYc[crStored];
        bool cbChanged = false, crChanged = false;
        for (int r = 0; r < Rows; ++r) {
            for (int j = 0; j < Columns; ++j) {
                const YcPixel pixel = lines[r][x + static_cast<size_t>(j)];
                cbChanged |= pixel.cb != cbWas;
                crChanged |= pixel.cr != crWas;
            }
        }
        Store<Sample>(cbOut, at,
                      cbChanged ? static_cast<uint32_t>(ChromaFromSum(tables, cbSum, log2Count)) : cbStored);
        Store<Sample>(crOut, at,
                      crChanged ? static_cast<uint32_t>(ChromaFromSum(tables, crSum, log2Count)) : crStored);
    } else {
        // Without the comparison the input chroma is not read, and each sample is made from the
        // sum alone.
        Store<Sample>(cbOut, at, static_cast<uint32_t>(ChromaFromSum(tables, cbSum, log2Count)));
        Store<Sample>(crOut, at, static_cast<uint32_t>(ChromaFromSum(tables, crSum, log2Count)));
    }
}

// Makes one chroma row from one or two pixel rows, a block at a time. BlockBack takes the block's
// shape as template arguments, so its loops have constant bounds.
template <typename Sample, int ShiftX, int Step, int Rows, bool Compare>
void ChromaBack(const YcPixel* row, const YcPixel* below, const uint8_t* cbIn, const uint8_t* crIn, uint8_t* cbOut,
                uint8_t* crOut, int32_t width, const YuvTables* tables) {
    // With Rows 1, `below` is not used and may be anything; the second entry then only fills the
    // array.
    const YcPixel* lines[2] = {row, Rows == 2 ? below : row};
    constexpr int Columns = 1 << ShiftX;
    const size_t columns = static_cast<size_t>(width);
    const size_t blocks = columns >> ShiftX;
    for (size_t c = 0; c < blocks; ++c) {
        BlockBack<Sample, Step, Columns, Rows, Compare>(*tables, lines, c << ShiftX, cbIn, crIn, cbOut, crOut, c);
    }
    if (ShiftX != 0 && (columns & 1) != 0) {
        // The lone last column is a block one pixel wide. With two rows its sample is the mean of
        // 2 values, not 4, which BlockBack gets from being given 1 for Columns.
        BlockBack<Sample, Step, 1, Rows, Compare>(*tables, lines, columns - 1, cbIn, crIn, cbOut, crOut, blocks);
    }
}

// The first index is the number of pixel rows less one, the second whether to compare with the
// stored sample. PutOver replaces entries by these same positions, so the order must stay.
template <typename Sample, int ShiftX, int Step>
constexpr void FillChromaBack(YuvChromaBack (&entries)[2][2]) {
    entries[0][0] = ChromaBack<Sample, ShiftX, Step, 1, false>;
    entries[0][1] = ChromaBack<Sample, ShiftX, Step, 1, true>;
    entries[1][0] = ChromaBack<Sample, ShiftX, Step, 2, false>;
    entries[1][1] = ChromaBack<Sample, ShiftX, Step, 2, true>;
}

// The tables are indexed by the horizontal chroma shift first, then by Step less one: `toYc[1][1]`
// is for halved chroma with Cb and Cr alternating. `chromaBack` goes on with the two indexes of
// FillChromaBack.
template <typename Sample>
constexpr YuvKernels YuvKernelsOf() {
    YuvKernels k{};
    k.monoToYc = MonoToYc<Sample>;
    k.toYc[0][0] = ToYc<Sample, 0, 1>;
    k.toYc[0][1] = ToYc<Sample, 0, 2>;
    k.toYc[1][0] = ToYc<Sample, 1, 1>;
    k.toYc[1][1] = ToYc<Sample, 1, 2>;
    k.lumaBack[0] = LumaBack<Sample, false>;
    k.lumaBack[1] = LumaBack<Sample, true>;
    FillChromaBack<Sample, 0, 1>(k.chromaBack[0][0]);
    FillChromaBack<Sample, 0, 2>(k.chromaBack[0][1]);
    FillChromaBack<Sample, 1, 1>(k.chromaBack[1][0]);
    FillChromaBack<Sample, 1, 2>(k.chromaBack[1][1]);
    return k;
}

// --- interleaved --------------------------------------------------------------

bool SamePixel(YcPixel a, YcPixel b) { return a.y == b.y && a.cb == b.cb && a.cr == b.cr; }

// Bytes of 0 to 255 scaled to 0 to 4096, as formulas::Scaled gives them.
struct ByteScale {
    int32_t of[256];
};

constexpr ByteScale MakeByteScale() {
    ByteScale scale{};
    // For example, 128 gives 524288 / 255 = 2056.03, so 2056, and 255 gives exactly 4096.
    for (int32_t v = 0; v < 256; ++v) scale.of[v] = static_cast<int32_t>(RoundDiv(int64_t{v} * 4096, 255));
    return scale;
}

constexpr ByteScale kByteScale = MakeByteScale();

// formulas::RgbToYc for bytes, in 32-bit steps where the values allow:
// 1000 Y is at most 4096000; 564 (B - Y) / 1000000 is 141 (B - Y) / 250000,
// rounded alike; only Cr needs 64 bits.
inline __attribute__((always_inline)) YcPixel BytesToYc(uint32_t red, uint32_t green, uint32_t blue) {
    const int32_t r = kByteScale.of[red], g = kByteScale.of[green], b = kByteScale.of[blue];
    // Pure red (255, 0, 0) has r = 4096 and luma1000 = 1224704, and comes out as Y 1225, Cb -691
    // and Cr 2047.
    const int32_t luma1000 = 299 * r + 587 * g + 114 * b;
    const int32_t blueDifference = 1000 * b - luma1000, redDifference = 1000 * r - luma1000;
    const int32_t cb141 = 141 * blueDifference;
    // Integer division cuts towards zero, so the magnitude is rounded and the sign put back
    // afterwards; halves then go away from zero on both sides. The product's magnitude is at most
    // 141 x 3629056 = 511696896, which still fits 32 bits when doubled.
    const int32_t cbMagnitude = ((cb141 < 0 ? -cb141 : cb141) * 2 + 250000) / 500000;
    // The largest difference here is 2871296; times 713 that is 2047234048, which doubling for the
    // rounding would push past 32 bits.
    const int64_t cr713 = int64_t{713} * redDifference;
    const int64_t crMagnitude = ((cr713 < 0 ? -cr713 : cr713) * 2 + 1000000) / 2000000;
    // Y needs no sign handling, as bytes cannot make it negative.
    return YcPixel{static_cast<int16_t>((2 * luma1000 + 1000) / 2000),
                   static_cast<int16_t>(cb141 < 0 ? -cbMagnitude : cbMagnitude),
                   static_cast<int16_t>(cr713 < 0 ? -crMagnitude : crMagnitude)};
}

// Max: the sample maximum when known here (the depths hosts use most), which
// makes every division of the formulas a multiplication; 0 takes `maxSample`.
// BlueFirst: B, G, R in that order (Bgra, Bgrx).
template <typename Sample, int Channels, int64_t Max, bool BlueFirst = false>
inline __attribute__((always_inline)) YcPixel PixelToYc(const uint8_t* in, size_t x, int64_t maxSample) {
    const int64_t max = Max != 0 ? Max : maxSample;
    const size_t at = x * Channels;
    // Red and blue swap offsets 0 and 2, while green stays at 1 in both orders.
    constexpr size_t red = BlueFirst ? 2 : 0, blue = 2 - red;
    if (Max == 255) {
        // Wider samples may hold more than the depth allows; those go by the formulas.
        const uint32_t first = Load<Sample>(in, at + red);
        if (Channels < 3 && first <= 255) return YcPixel{static_cast<int16_t>(kByteScale.of[first]), 0, 0};
        const uint32_t second = Channels >= 3 ? Load<Sample>(in, at + 1) : 0;
        const uint32_t third = Channels >= 3 ? Load<Sample>(in, at + blue) : 0;
        // The OR of the three is at most 255 exactly when each of them is, so this one test keeps
        // all three lookups inside the 256 entries.
        if (Channels >= 3 && (first | second | third) <= 255) return BytesToYc(first, second, third);
    }
    if (Channels >= 3) {
        return formulas::RgbToYc(static_cast<int32_t>(Load<Sample>(in, at + red)),
                                 static_cast<int32_t>(Load<Sample>(in, at + 1)),
                                 static_cast<int32_t>(Load<Sample>(in, at + blue)), max);
    }
    return formulas::GrayToYc(static_cast<int32_t>(Load<Sample>(in, at)), max);
}

template <typename Sample, int Channels, int64_t Max, bool BlueFirst = false>
void RowToYc(const uint8_t* in, YcPixel* out, int32_t width, int64_t maxSample) {
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
        // Field by field: a whole six-byte pixel put together on the stack
        // and copied costs more than the arithmetic.
        const YcPixel pixel = PixelToYc<Sample, Channels, Max, BlueFirst>(in, x, maxSample);
        out[x].y = pixel.y;
        out[x].cb = pixel.cb;
        out[x].cr = pixel.cr;
    }
}

template <typename Sample, int Channels, int64_t Max, bool BlueFirst = false>
void RowBack(const YcPixel* image, const uint8_t* in, uint8_t* out, int32_t width, int64_t maxSample) {
    const int64_t max = Max != 0 ? Max : maxSample;
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
        const size_t at = x * Channels;
        // The input pixel is converted again and compared, and a pixel the filter left alone goes
        // back by its bytes, since the round trip loses precision: 16-bit gray 1000 becomes YC 63,
        // which would come back as 1008. This needs PixelToYc to give what the way in gave. One
        // changed component sends the whole pixel through the formulas.
        if (SamePixel(image[x], PixelToYc<Sample, Channels, Max, BlueFirst>(in, x, maxSample))) {
            // When filtering in place the bytes are already there, and memcpy must not be given
            // overlapping ranges.
            if (in != out) std::memcpy(out + at * sizeof(Sample), in + at * sizeof(Sample), Channels * sizeof(Sample));
            continue;
        }
        if (Channels >= 3) {
            int32_t rgb[3];
            formulas::YcToRgb(image[x], max, rgb);
            for (size_t channel = 0; channel < 3; ++channel) {
                // YcToRgb gives red, green, blue; in blue-first pixels red goes to offset 2 and
                // blue to offset 0.
                Store<Sample>(out, at + (BlueFirst ? 2 - channel : channel), static_cast<uint32_t>(rgb[channel]));
            }
        } else {
            Store<Sample>(out, at, static_cast<uint32_t>(formulas::YcToGray(image[x], max)));
        }
        // Alpha is never touched.
        if (Channels == 2 || Channels == 4) {
            // The last of two or four samples is taken over from the input, which matters when the
            // output is another buffer.
            Store<Sample>(out, at + Channels - 1, Load<Sample>(in, at + Channels - 1));
        }
    }
}

// 8-bit samples in bytes, and 16-bit samples, have their maximum fixed.
template <typename Sample, int Channels, bool BlueFirst = false>
void InterleavedToYc(const uint8_t* in, YcPixel* out, int32_t width, int32_t maxSample) {
    if (maxSample == 255) {
        RowToYc<Sample, Channels, 255, BlueFirst>(in, out, width, maxSample);
    } else if (maxSample == 65535) {
        RowToYc<Sample, Channels, 65535, BlueFirst>(in, out, width, maxSample);
    } else {
        RowToYc<Sample, Channels, 0, BlueFirst>(in, out, width, maxSample);
    }
}

// Chooses by the same tests as InterleavedToYc, so that RowBack's comparison runs the same
// PixelToYc variant that made the pixels.
template <typename Sample, int Channels, bool BlueFirst = false>
void InterleavedBack(const YcPixel* image, const uint8_t* in, uint8_t* out, int32_t width, int32_t maxSample) {
    if (maxSample == 255) {
        RowBack<Sample, Channels, 255, BlueFirst>(image, in, out, width, maxSample);
    } else if (maxSample == 65535) {
        RowBack<Sample, Channels, 65535, BlueFirst>(image, in, out, width, maxSample);
    } else {
        RowBack<Sample, Channels, 0, BlueFirst>(image, in, out, width, maxSample);
    }
}

// Entries are indexed by samples per pixel less one.
template <typename Sample>
constexpr InterleavedKernels InterleavedKernelsOf() {
    InterleavedKernels k{};
    k.toYc[0] = InterleavedToYc<Sample, 1>;
    k.toYc[1] = InterleavedToYc<Sample, 2>;
    k.toYc[2] = InterleavedToYc<Sample, 3>;
    k.toYc[3] = InterleavedToYc<Sample, 4>;
    k.back[0] = InterleavedBack<Sample, 1>;
    k.back[1] = InterleavedBack<Sample, 2>;
    k.back[2] = InterleavedBack<Sample, 3>;
    k.back[3] = InterleavedBack<Sample, 4>;
    return k;
}

// Bgra and Bgrx have four samples only; the other entries are never used.
template <typename Sample>
constexpr InterleavedKernels BlueFirstKernelsOf() {
    InterleavedKernels k = InterleavedKernelsOf<Sample>();
    k.toYc[3] = InterleavedToYc<Sample, 4, true>;
    k.back[3] = InterleavedBack<Sample, 4, true>;
    return k;
}

// --- packed 4:2:2 ---------------------------------------------------------------

// Where the samples of a pixel pair lie among its four.
struct PairOrder {
    // Each field is an offset from the pair's first sample. For kUyvy the samples lie as Cb, Y0,
    // Cr, Y1, hence y0 = 1, cb = 0, y1 = 3, cr = 2.
    size_t y0, cb, y1, cr;
};
constexpr PairOrder kYuy2{0, 1, 2, 3}, kUyvy{1, 0, 3, 2}, kYvyu{0, 3, 2, 1};

template <typename Sample, const PairOrder& Order>
void PackedToYc(const uint8_t* in, YcPixel* out, int32_t width, const YuvTables* tables) {
    const int16_t* lumaToYc = tables->lumaToYc;
    const int16_t* chromaToYc = tables->chromaToYc;
    const size_t columns = static_cast<size_t>(width);
    for (size_t x = 0; x < columns; x += 2) {
        // Two pixels share four samples, so a pixel has two on average: the pair at x = 4 starts
        // at sample 8.
        const size_t at = 2 * x;  // the pair's first sample
        const int16_t cb = chromaToYc[Load<Sample>(in, at + Order.cb)];
        const int16_t cr = chromaToYc[Load<Sample>(in, at + Order.cr)];
        out[x] = YcPixel{lumaToYc[Load<Sample>(in, at + Order.y0)], cb, cr};
        // With an odd width the last pair has only one pixel in the picture, and its second luma
        // sample is not converted.
        if (x + 1 < columns) out[x + 1] = YcPixel{lumaToYc[Load<Sample>(in, at + Order.y1)], cb, cr};
    }
}

// Each pair read whole before it is written, so that `out` may be `in`.
template <typename Sample, const PairOrder& Order>
void PackedBack(const YcPixel* image, const uint8_t* in, uint8_t* out, int32_t width, const YuvTables* tables) {
    const uint16_t* ycToLuma = tables->ycToLuma;
    const int16_t* lumaToYc = tables->lumaToYc;
    const int16_t* chromaToYc = tables->chromaToYc;
    const size_t columns = static_cast<size_t>(width);
    for (size_t x = 0; x < columns; x += 2) {
        const size_t at = 2 * x;
        const bool pair = x + 1 < columns;
        // All four samples are read even for a lone last pixel, so a row must hold whole pairs: 12
        // samples for a width of 5.
        const uint32_t y0 = Load<Sample>(in, at + Order.y0), y1 = Load<Sample>(in, at + Order.y1);
        const uint32_t cb = Load<Sample>(in, at + Order.cb), cr = Load<Sample>(in, at + Order.cr);
        auto luma = [&](const YcPixel& pixel, uint32_t stored) {
            return pixel.y != lumaToYc[stored] ? uint32_t{ycToLuma[static_cast<size_t>(pixel.y + 32768)]} : stored;
        };
        const int16_t cbWas = chromaToYc[cb], crWas = chromaToYc[cr];
        int32_t cbSum = image[x].cb, crSum = image[x].cr;
        // The pair shares its chroma, so a change in either pixel makes the sample anew from the
        // mean of both, as in BlockBack.
        bool cbChanged = image[x].cb != cbWas, crChanged = image[x].cr != crWas;
        if (pair) {
            cbSum += image[x + 1].cb;
            crSum += image[x + 1].cr;
            cbChanged |= image[x + 1].cb != cbWas;
            crChanged |= image[x + 1].cr != crWas;
        }
        const int32_t log2Count = pair ? 1 : 0;
        Store<Sample>(out, at + Order.y0, luma(image[x], y0));
        // Without a second pixel there is no YC value for this sample, so it goes back as stored.
        Store<Sample>(out, at + Order.y1, pair ? luma(image[x + 1], y1) : y1);
        Store<Sample>(out, at + Order.cb, cbChanged ? static_cast<uint32_t>(ChromaFromSum(*tables, cbSum, log2Count)) : cb);
        Store<Sample>(out, at + Order.cr, crChanged ? static_cast<uint32_t>(ChromaFromSum(*tables, crSum, log2Count)) : cr);
    }
}

template <typename Sample>
constexpr PackedKernels PackedKernelsOf(int order) {
    // Orders 0, 1 and 2 follow kYuy2, kUyvy and kYvyu; a number other than 0 or 1 gets the last.
    if (order == 0) return PackedKernels{PackedToYc<Sample, kYuy2>, PackedBack<Sample, kYuy2>};
    if (order == 1) return PackedKernels{PackedToYc<Sample, kUyvy>, PackedBack<Sample, kUyvy>};
    return PackedKernels{PackedToYc<Sample, kYvyu>, PackedBack<Sample, kYvyu>};
}

// --- 32-bit floats --------------------------------------------------------------

float LoadFloat(const uint8_t* plane, size_t index) {
    float value;
    std::memcpy(&value, plane + index * sizeof value, sizeof value);
    return value;
}

void StoreFloat(uint8_t* plane, size_t index, double value) {
    const float sample = static_cast<float>(value);
    std::memcpy(plane + index * sizeof sample, &sample, sizeof sample);
}

// A sample on the 0 to 4096 scale, rounded half away from zero; beyond the
// YC range (and NaN, as 0) it is held at the range's ends, for the edge test
// alone: such a sample the filter leaves alone still comes back as it was.
int64_t ScaledFloat(float sample) {
    const double scaled = static_cast<double>(sample) * 4096.0;
    // NaN is the one value unequal to itself. It would fail both range tests below and reach the
    // integer cast, whose result is undefined for it.
    if (!(scaled == scaled)) return 0;
    const double limit = static_cast<double>(formulas::kYcLimit);
    // The range tests come before the cast, so that infinities and huge values do not reach it
    // either.
    if (scaled >= limit) return formulas::kYcLimit;
    if (scaled <= -limit) return -formulas::kYcLimit;
    // The cast cuts towards zero, so the half is added on the value's own side: -0.3 scales to
    // -1228.8, becomes -1229.3 and is cut to -1229.
    return static_cast<int64_t>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
}

template <int Channels>
YcPixel FloatPixelToYc(const uint8_t* in, size_t x) {
    const size_t at = x * Channels;
    if (Channels < 3) return YcPixel{ToYcValue(ScaledFloat(LoadFloat(in, at))), 0, 0};
    return formulas::ScaledRgbToYc(ScaledFloat(LoadFloat(in, at)), ScaledFloat(LoadFloat(in, at + 1)),
                                   ScaledFloat(LoadFloat(in, at + 2)));
}

template <int Channels>
void FloatToYc(const uint8_t* in, YcPixel* out, int32_t width, int32_t) {
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) out[x] = FloatPixelToYc<Channels>(in, x);
}

// The integer formulas' fractions, divided out in double and not clipped.
template <int Channels>
void FloatBack(const YcPixel* image, const uint8_t* in, uint8_t* out, int32_t width, int32_t) {
    using formulas::kCb;
    using formulas::kCr;
    using formulas::kGreen;
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
        const size_t at = x * Channels;
        // Comparing on the YC scale and copying the bytes is what brings NaN, values beyond the
        // range and fractions finer than 1/4096 back unchanged where the filter did nothing.
        if (SamePixel(image[x], FloatPixelToYc<Channels>(in, x))) {
            if (in != out) std::memcpy(out + at * sizeof(float), in + at * sizeof(float), Channels * sizeof(float));
            continue;
        }
        const int64_t y = ClampTo(image[x].y, -formulas::kYcLimit, formulas::kYcLimit);
        if (Channels >= 3) {
            const int64_t cb = ClampTo(image[x].cb, -formulas::kYcLimit, formulas::kYcLimit);
            const int64_t cr = ClampTo(image[x].cr, -formulas::kYcLimit, formulas::kYcLimit);
            const int64_t red = kCr * y + 1000 * cr;
            const int64_t blue = kCb * y + 1000 * cb;
            const int64_t green = 1000 * y * kCr * kCb - formulas::kRed * kCb * red - formulas::kBlue * kCr * blue;
            // For a neutral pixel with Y 2048 each of the three quotients is 0.5: the chroma terms
            // vanish, and in green 1000 - 299 - 114 leaves the 587 that the divisor takes out.
            StoreFloat(out, at, static_cast<double>(red) / static_cast<double>(kCr * 4096));
            StoreFloat(out, at + 1, static_cast<double>(green) / static_cast<double>(kCr * kCb * kGreen * 4096));
            StoreFloat(out, at + 2, static_cast<double>(blue) / static_cast<double>(kCb * 4096));
        } else {
            StoreFloat(out, at, static_cast<double>(y) / 4096.0);
        }
        if (Channels == 2 || Channels == 4) {
            std::memcpy(out + (at + Channels - 1) * sizeof(float), in + (at + Channels - 1) * sizeof(float),
                        sizeof(float));
        }
    }
}

constexpr InterleavedKernels kFloatKernels = {
    {FloatToYc<1>, FloatToYc<2>, FloatToYc<3>, FloatToYc<4>},
    {FloatBack<1>, FloatBack<2>, FloatBack<3>, FloatBack<4>},
};

// Load and Store copy bytes in the machine's own order, so on a big-endian machine two-byte
// samples would be read with their bytes swapped.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "two-byte samples are little-endian, as y4m has them");

constexpr ConversionKernels kScalar = {
    {YuvKernelsOf<uint8_t>(), YuvKernelsOf<uint16_t>()},
    {InterleavedKernelsOf<uint8_t>(), InterleavedKernelsOf<uint16_t>()},
    {BlueFirstKernelsOf<uint8_t>(), BlueFirstKernelsOf<uint16_t>()},
    {{PackedKernelsOf<uint8_t>(0), PackedKernelsOf<uint8_t>(1), PackedKernelsOf<uint8_t>(2)},
     {PackedKernelsOf<uint16_t>(0), PackedKernelsOf<uint16_t>(1), PackedKernelsOf<uint16_t>(2)}},
    kFloatKernels,
};

}  // namespace

// Gives code outside this file the very rounding the kernels use, so that the two cannot drift
// apart.
int32_t ChromaSampleFromSum(const YuvTables& tables, int64_t sum, int32_t log2Count) {
    return ChromaFromSum(tables, sum, log2Count);
}

// The table lasts as long as the program, so callers may keep the reference.
const ConversionKernels& ScalarConversionKernels() { return kScalar; }

}  // namespace morvinta::kit
