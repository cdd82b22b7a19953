/*
 * Converts y4m frames, stored as separate planes, to images of YcPixel and back. InitY4mConverter
 * must run first: it fills lookup tables and tests whether every stored value survives the trip
 * there and back. Y4mBandToYc and YcToY4mBand then handle one band of rows, split the same way by
 * PlanesOf, and pick the template instance for the sample size and chroma layout. Where the trip
 * is not exact, the way back compares with the samples still in the frame, so it must write into
 * the data the image was made from.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "rounding.h"
#include "yc_convert.h"

namespace {

// The depth must be at least 8, or the shift count would be negative. At 10 bits k is 4, so the
// luma offset 16k is 64 and the luma span 219k is 876.
int64_t Unit(int32_t bitDepth) { return int64_t{1} << (bitDepth - 8); }  // k = 2^(n - 8)
int64_t MaxValue(int32_t bitDepth) { return (int64_t{1} << bitDepth) - 1; }

// Clamps while the value is still 64 bits wide, so that an extreme YC value cannot wrap when
// narrowed.
int32_t ToSample(int64_t value, int32_t bitDepth) {
    return static_cast<int32_t>(ClampTo(value, 0, MaxValue(bitDepth)));
}

int16_t ToYcValue(int32_t value) { return static_cast<int16_t>(ClampTo(value, INT16_MIN, INT16_MAX)); }

}  // namespace

int32_t Y4mLumaToYc(int32_t sample, int32_t bitDepth, bool fullRange) {
    if (fullRange) return static_cast<int32_t>(RoundDiv(int64_t{sample} * 4096, MaxValue(bitDepth)));
    const int64_t k = Unit(bitDepth);
    // At 8 bits, sample 16 gives 0 and 235 gives 219 x 4096 / 219 = 4096. Samples outside that
    // range are kept, not clamped: 0 gives about -299 and 255 about 4470, so the values need a
    // signed type.
    return static_cast<int32_t>(RoundDiv((sample - 16 * k) * 4096, 219 * k));
}

int32_t Y4mChromaToYc(int32_t sample, int32_t bitDepth, bool fullRange) {
    if (fullRange) {
        return static_cast<int32_t>(RoundDiv((sample - (int64_t{1} << (bitDepth - 1))) * 4096, MaxValue(bitDepth)));
    }
    const int64_t k = Unit(bitDepth);
    // Chroma is centred on zero: at 8 bits, 128 gives 0, 240 gives 112 x 4096 / 224 = 2048 and 16
    // gives -2048.
    return static_cast<int32_t>(RoundDiv((sample - 128 * k) * 4096, 224 * k));
}

// The way back rounds the sample itself, offset included: y = Y x 219k / 4096
// + 16k is one fraction, rounded once.
int32_t YcToY4mLuma(int32_t y, int32_t bitDepth, bool fullRange) {
    if (fullRange) return ToSample(RoundDiv(int64_t{y} * MaxValue(bitDepth), 4096), bitDepth);
    const int64_t k = Unit(bitDepth);
    return ToSample(RoundDiv(int64_t{y} * 219 * k + 16 * k * 4096, 4096), bitDepth);
}

// Takes the sum of `count` chroma values, not their mean, so that averaging and scaling are
// rounded together, once. Four values of 2048 at 8 bits in limited range: 8192 x 224 / 16384 + 128
// = 240. `count` must not be zero.
int32_t YcToY4mChroma(int64_t sum, int32_t count, int32_t bitDepth, bool fullRange) {
    const int64_t denominator = 4096 * int64_t{count};
    if (fullRange) {
        const int64_t centre = int64_t{1} << (bitDepth - 1);
        return ToSample(RoundDiv(sum * MaxValue(bitDepth) + centre * denominator, denominator), bitDepth);
    }
    const int64_t k = Unit(bitDepth);
    return ToSample(RoundDiv(sum * 224 * k + 128 * k * denominator, denominator), bitDepth);
}

namespace {

void InitTables(const Y4mFormat& format, Y4mConverter& converter) {
    converter.format = format;
    const int64_t k = Unit(format.bitDepth);
    // These three numbers let ChromaBack compute the fraction of YcToY4mChroma without asking for
    // the range or the depth at every sample.
    converter.chromaScale = format.fullRange ? MaxValue(format.bitDepth) : 224 * k;
    converter.chromaCentre = format.fullRange ? int64_t{1} << (format.bitDepth - 1) : 128 * k;
    converter.maxSample = MaxValue(format.bitDepth);
    // Sized by the bytes a sample takes, not by its depth: two bytes make 65536 entries, so
    // whatever a plane holds can be an index without a range test.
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
    // One entry for each int16_t value, shifted by 32768 to start at index 0: -32768 is at 0, 0 at
    // 32768 and 32767 at 65535. The image may hold values no sample gives, and these are clamped
    // here, once, when the table is built.
    converter.ycToLuma.resize(65536);
    // The counter is wider than int16_t, as it has to pass INT16_MAX for the loop to end.
    for (int32_t y = INT16_MIN; y <= INT16_MAX; ++y) {
        converter.ycToLuma[static_cast<size_t>(y + 32768)] =
            static_cast<uint16_t>(YcToY4mLuma(y, format.bitDepth, format.fullRange));
    }
}

// Samples are read and written through memcpy: the planes are bytes, and a
// two-byte sample may lie at any even offset.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "y4m's two-byte samples are little-endian, as is the host");

template <typename Sample>
uint32_t Load(const uint8_t* plane, size_t index) {
    Sample value;
    std::memcpy(&value, plane + index * sizeof(Sample), sizeof value);
    return value;
}

template <typename Sample>
void Store(uint8_t* plane, size_t index, uint32_t value) {
    const Sample sample = static_cast<Sample>(value);
    std::memcpy(plane + index * sizeof(Sample), &sample, sizeof sample);
}

// Where one frame's planes start, and which rows a band covers. A band is
// made of whole chroma rows, so that no chroma sample is shared by two bands.
struct Planes {
    size_t width;
    size_t chromaWidth;
    const uint8_t* luma;
    const uint8_t* cb;
    const uint8_t* cr;
    // Image rows of the band, the end excluded; `chromaRowBegin` is the chroma row that `rowBegin`
    // belongs to.
    int32_t rowBegin;
    int32_t rowEnd;
    int32_t chromaRowBegin;
};

// Planes lie one after another: luma, cb, cr. `band` runs from 0 to bands - 1, and a band ends
// where the next begins, so together they cover every row once. With 5 image rows on 3 chroma rows
// and 2 bands, band 0 gets chroma row 0 and image rows 0 and 1, band 1 gets chroma rows 1 and 2
// and image rows 2 to 4.
Planes PlanesOf(const Y4mFormat& format, const uint8_t* data, int32_t band, int32_t bands) {
    Planes planes{};
    planes.width = static_cast<size_t>(format.width);
    planes.chromaWidth = static_cast<size_t>(ChromaWidth(format));
    const size_t bytes = BytesPerSample(format);
    const size_t lumaSamples = planes.width * static_cast<size_t>(format.height);
    const size_t chromaSamples = planes.chromaWidth * static_cast<size_t>(ChromaHeight(format));
    planes.luma = data;
    planes.cb = data + lumaSamples * bytes;
    planes.cr = planes.cb + chromaSamples * bytes;
    const int32_t shiftY = format.mono ? 0 : format.chromaShiftY;
    // 64 bits, so that the products with the band number below do not overflow. With more bands
    // than units some bands come out empty, which the row loops take as no work.
    const int64_t units = format.mono ? format.height : ChromaHeight(format);
    const int32_t unitBegin = static_cast<int32_t>(units * band / bands);
    const int32_t unitEnd = static_cast<int32_t>(units * (band + 1) / bands);
    planes.chromaRowBegin = unitBegin;
    planes.rowBegin = unitBegin << shiftY;
    // The last chroma row of a picture with an odd height covers one image row only: 3 << 1 is 6,
    // cut to the height 5.
    planes.rowEnd = std::min(unitEnd << shiftY, format.height);
    return planes;
}

// The converter's tables as plain pointers, held by value, so that the
// compiler need not reload them after every byte stored into a plane.
struct Tables {
    const int16_t* lumaToYc;
    const int16_t* chromaToYc;
    const uint16_t* ycToLuma;
    int64_t chromaScale;
    int64_t chromaCentre;
    int64_t maxSample;
};

// The pointers are good only while the converter lives and its tables are not resized.
Tables TablesOf(const Y4mConverter& converter) {
    return Tables{converter.lumaToYc.data(), converter.chromaToYc.data(), converter.ycToLuma.data(),
                  converter.chromaScale,     converter.chromaCentre,      converter.maxSample};
}

template <typename Sample>
void LumaRowToYc(const int16_t* toYc, const uint8_t* luma, YcPixel* out, size_t width) {
    // A mono picture has no colour, which is chroma 0 in YC.
    for (size_t x = 0; x < width; ++x) out[x] = YcPixel{toYc[Load<Sample>(luma, x)], 0, 0};
}

// One image row from its luma row and the chroma rows it shares.
template <typename Sample, int ShiftX>
void RowToYc(const Tables tables, const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, YcPixel* out,
             size_t width) {
    const int16_t* lumaToYc = tables.lumaToYc;
    const int16_t* chromaToYc = tables.chromaToYc;
    // Counts the chroma samples that cover a full set of columns. At width 5 with halved chroma, 2
    // blocks fill columns 0 to 3, and column 4 takes chroma sample 2 after the loop.
    const size_t blocks = width >> ShiftX;
    for (size_t c = 0; c < blocks; ++c) {
        const int16_t cbValue = chromaToYc[Load<Sample>(cb, c)];
        const int16_t crValue = chromaToYc[Load<Sample>(cr, c)];
        for (size_t j = 0; j < (size_t{1} << ShiftX); ++j) {
            const size_t x = (c << ShiftX) + j;
            out[x] = YcPixel{lumaToYc[Load<Sample>(luma, x)], cbValue, crValue};
        }
    }
    if (ShiftX != 0 && (width & 1) != 0) {
        out[width - 1] = YcPixel{lumaToYc[Load<Sample>(luma, width - 1)], chromaToYc[Load<Sample>(cb, blocks)],
                                 chromaToYc[Load<Sample>(cr, blocks)]};
    }
}

template <typename Sample, int ShiftX>
void BandToYc(const Tables tables, const Planes& planes, YcPixel* image, int32_t shiftY) {
    for (int32_t row = planes.rowBegin; row < planes.rowEnd; ++row) {
        // Rows that share a chroma row read it again: with shiftY 1, image rows 4 and 5 both use
        // chroma row 2. The vertical shift matters only here, once a row, so it is no template
        // parameter as ShiftX is.
        const size_t chromaRow = static_cast<size_t>(row >> shiftY) * planes.chromaWidth;
        const size_t at = static_cast<size_t>(row) * planes.width;
        RowToYc<Sample, ShiftX>(tables, planes.luma + at * sizeof(Sample), planes.cb + chromaRow * sizeof(Sample),
                                planes.cr + chromaRow * sizeof(Sample), image + at, planes.width);
    }
}

// The sample for the mean of 2^log2Count chroma values summing to `sum`: the
// divisor 4096 x count is a power of two, so the rounding is a shift.
int32_t ChromaBack(const Tables& tables, int64_t sum, int32_t log2Count) {
    // 12 is the log2 of 4096. For four values summing to 100 at 8 bits in limited range the shift
    // is 14: (100 x 224 + 128 x 16384 + 8192) >> 14 = 129, the rounded value of 129.37.
    const int32_t shift = 12 + log2Count;
    const int64_t numerator = sum * tables.chromaScale + (tables.chromaCentre << shift);
    // Below zero the sample would be clamped to 0 whichever way it rounded.
    const int64_t rounded = (std::max<int64_t>(numerator, 0) + (int64_t{1} << (shift - 1))) >> shift;
    return static_cast<int32_t>(ClampTo(rounded, 0, tables.maxSample));
}

// Detect: whether to compare with the stored sample's own value; without,
// the value goes back as it is, which gives the same sample when every stored
// value comes back from its own YC value (RoundTrips).
template <typename Sample, bool Detect>
void LumaBack(const Tables& tables, uint8_t* plane, size_t index, int16_t y) {
    const uint32_t back = tables.ycToLuma[static_cast<size_t>(y + 32768)];
    if (Detect) {
        const uint32_t stored = Load<Sample>(plane, index);
        // `y` is compared with the YC value this very sample gave on the way in. When equal, the
        // stored bits stay, which also keeps a sample above the depth's range: at 10 bits 1100 is
        // read as 1023, yet remains 1100 if the pixel did not change.
        Store<Sample>(plane, index, y != tables.lumaToYc[stored] ? back : stored);
    } else {
        Store<Sample>(plane, index, back);
    }
}

// One chroma sample and the Columns x Rows positions it covers: their luma
// goes back where it changed, and the sample where any of them changed.
template <typename Sample, bool Detect, int Columns, int Rows>
void BlockBack(const Tables& tables, const YcPixel* const* lines, uint8_t* const* lumaRows, size_t x, uint8_t* cb,
               uint8_t* cr, size_t c) {
    // At most four int16_t values go into each sum, so 32 bits are enough.
    int32_t cbSum = 0, crSum = 0;
    for (int r = 0; r < Rows; ++r) {
        for (int j = 0; j < Columns; ++j) {
            const YcPixel pixel = lines[r][x + static_cast<size_t>(j)];
            LumaBack<Sample, Detect>(tables, lumaRows[r], x + static_cast<size_t>(j), pixel.y);
            cbSum += pixel.cb;
            crSum += pixel.cr;
        }
    }
    // A block has 1, 2 or 4 positions, which makes this 0, 1 or 2, the divisor ChromaBack expects.
    constexpr int32_t log2Count = (Columns == 2) + (Rows == 2);
    if (Detect) {
        const uint32_t cbStored = Load<Sample>(cb, c), crStored = Load<Sample>(cr, c);
        // On the way in every position of the block got this one value, so an untouched block
        // still equals it everywhere.
        const int16_t cbWas = tables.chromaToYc[cbStored], crWas = tables.chromaToYc[crStored];
        bool cbChanged = false, crChanged = false;
        for (int r = 0; r < Rows; ++r) {
            for (int j = 0; j < Columns; ++j) {
                const YcPixel pixel = lines[r][x + static_cast<size_t>(j)];
                // Each position is compared, not the sum: changes of +8 and -8 cancel out in the
                // sum but still count as a change. The new sample is then the mean of all
                // positions, the unchanged ones included.
                cbChanged |= pixel.cb != cbWas;
                crChanged |= pixel.cr != crWas;
            }
        }
        if (cbChanged) Store<Sample>(cb, c, static_cast<uint32_t>(ChromaBack(tables, cbSum, log2Count)));
        if (crChanged) Store<Sample>(cr, c, static_cast<uint32_t>(ChromaBack(tables, crSum, log2Count)));
    } else {
        Store<Sample>(cb, c, static_cast<uint32_t>(ChromaBack(tables, cbSum, log2Count)));
        Store<Sample>(cr, c, static_cast<uint32_t>(ChromaBack(tables, crSum, log2Count)));
    }
}

// One chroma row and the Rows image rows it covers.
template <typename Sample, bool Detect, int ShiftX, int Rows>
void ChromaRowBack(const Tables tables, const YcPixel* const* lines, uint8_t* const* lumaRows, uint8_t* cb,
                   uint8_t* cr, size_t width) {
    constexpr int Columns = 1 << ShiftX;
    const size_t blocks = width >> ShiftX;
    for (size_t c = 0; c < blocks; ++c) {
        BlockBack<Sample, Detect, Columns, Rows>(tables, lines, lumaRows, c << ShiftX, cb, cr, c);
    }
    // The last column of an odd width has a chroma sample to itself, so its block is one column
    // wide and the mean is taken over 1 or 2 positions, without reading past the row.
    if (ShiftX != 0 && (width & 1) != 0) {
        BlockBack<Sample, Detect, 1, Rows>(tables, lines, lumaRows, width - 1, cb, cr, blocks);
    }
}

template <typename Sample, bool Detect, int ShiftX, int ShiftY>
void BandBack(const Tables tables, const Planes& planes, const YcPixel* image, uint8_t* data) {
    // `planes` holds const pointers, so only the distances from the luma plane are taken from it
    // and applied to the writable `data`.
    uint8_t* cbPlane = data + (planes.cb - planes.luma);
    uint8_t* crPlane = data + (planes.cr - planes.luma);
    int32_t chromaRow = planes.chromaRowBegin;
    for (int32_t row = planes.rowBegin; row < planes.rowEnd; row += 1 << ShiftY, ++chromaRow) {
        const size_t at = static_cast<size_t>(row) * planes.width;
        const size_t c = static_cast<size_t>(chromaRow) * planes.chromaWidth * sizeof(Sample);
        // The second entries are used only when the chroma row covers two image rows; on a single
        // last row they point past the picture's rows and are not read.
        const YcPixel* lines[2] = {image + at, image + at + planes.width};
        uint8_t* lumaRows[2] = {data + at * sizeof(Sample), data + (at + planes.width) * sizeof(Sample)};
        // Bands are whole chroma rows, so a lone row occurs only at the bottom of a picture with
        // an odd height. Its chroma is then the mean over that row alone.
        if (ShiftY != 0 && row + 1 < planes.rowEnd) {
            ChromaRowBack<Sample, Detect, ShiftX, 2>(tables, lines, lumaRows, cbPlane + c, crPlane + c, planes.width);
        } else {
            ChromaRowBack<Sample, Detect, ShiftX, 1>(tables, lines, lumaRows, cbPlane + c, crPlane + c, planes.width);
        }
    }
}

// Turns the format, known at run time, into template arguments once per band, so that the inner
// loops have fixed block sizes. The mono branch does not touch the cb and cr pointers.
template <typename Sample>
void BandToYcOf(const Y4mConverter& converter, const Planes& planes, YcPixel* image) {
    const Y4mFormat& format = converter.format;
    const Tables tables = TablesOf(converter);
    if (format.mono) {
        for (int32_t row = planes.rowBegin; row < planes.rowEnd; ++row) {
            const size_t at = static_cast<size_t>(row) * planes.width;
            LumaRowToYc<Sample>(tables.lumaToYc, planes.luma + at * sizeof(Sample), image + at, planes.width);
        }
    } else if (format.chromaShiftX != 0) {
        BandToYc<Sample, 1>(tables, planes, image, format.chromaShiftY);
    } else {
        BandToYc<Sample, 0>(tables, planes, image, format.chromaShiftY);
    }
}

template <typename Sample, bool Detect>
void BandBackOf(const Y4mConverter& converter, const Planes& planes, const YcPixel* image, uint8_t* data) {
    const Y4mFormat& format = converter.format;
    const Tables tables = TablesOf(converter);
    if (format.mono) {
        for (int32_t row = planes.rowBegin; row < planes.rowEnd; ++row) {
            const size_t at = static_cast<size_t>(row) * planes.width;
            // Only `y` goes back for a mono picture; whatever the image holds as chroma is
            // dropped.
            for (size_t x = 0; x < planes.width; ++x) LumaBack<Sample, Detect>(tables, data, at + x, image[at + x].y);
        }
    } else if (format.chromaShiftX != 0 && format.chromaShiftY != 0) {
        BandBack<Sample, Detect, 1, 1>(tables, planes, image, data);
    } else if (format.chromaShiftX != 0) {
        BandBack<Sample, Detect, 1, 0>(tables, planes, image, data);
    } else {
        BandBack<Sample, Detect, 0, 0>(tables, planes, image, data);
    }
}

}  // namespace

// Has to be called again for another format, since the tables and `roundTrips` hold for the one
// given here. At 8 bits neighbouring samples lie at least 16 YC values apart, far more than the
// rounding can shift them, so they come back exactly.
void InitY4mConverter(const Y4mFormat& format, Y4mConverter& converter) {
    InitTables(format, converter);
    // Every stored value must come back from its own YC value, as luma and as
    // the mean of 1, 2 or 4 equal chroma values; over-range samples never do.
    const Tables tables = TablesOf(converter);
    converter.roundTrips = true;
    for (size_t stored = 0; stored < converter.lumaToYc.size() && converter.roundTrips; ++stored) {
        const int16_t luma = tables.lumaToYc[stored], chroma = tables.chromaToYc[stored];
        // A plain assignment loses no earlier failure, because the loop ends as soon as
        // `roundTrips` is false.
        converter.roundTrips = tables.ycToLuma[static_cast<size_t>(luma + 32768)] == stored;
        for (int32_t log2Count = 0; log2Count <= 2; ++log2Count) {
            const int64_t sum = int64_t{chroma} * (1 << log2Count);
            converter.roundTrips &= ChromaBack(tables, sum, log2Count) == static_cast<int32_t>(stored);
        }
    }
}

// `image` holds width x height pixels for the whole frame, whatever the band, and only the band's
// own rows are written. Different bands can therefore be converted at the same time.
void Y4mBandToYc(const Y4mConverter& converter, const uint8_t* data, YcPixel* image, int32_t band, int32_t bands) {
    const Planes planes = PlanesOf(converter.format, data, band, bands);
    if (BytesPerSample(converter.format) == 2) {
        BandToYcOf<uint16_t>(converter, planes, image);
    } else {
        BandToYcOf<uint8_t>(converter, planes, image);
    }
}

// Bands can run at the same time here too, as no two write the same luma or chroma sample. `image`
// is the whole frame, and when `roundTrips` is false `data` must still hold the samples it was
// converted from.
void YcToY4mBand(const Y4mConverter& converter, const YcPixel* image, uint8_t* data, int32_t band, int32_t bands) {
    const Planes planes = PlanesOf(converter.format, data, band, bands);
    const bool wide = BytesPerSample(converter.format) == 2;
    // Exact round trips allow the shorter path that writes every sample without reading the old
    // one; otherwise unchanged samples have to be detected and kept.
    if (wide && converter.roundTrips) {
        BandBackOf<uint16_t, false>(converter, planes, image, data);
    } else if (wide) {
        BandBackOf<uint16_t, true>(converter, planes, image, data);
    } else if (converter.roundTrips) {
        BandBackOf<uint8_t, false>(converter, planes, image, data);
    } else {
        BandBackOf<uint8_t, true>(converter, planes, image, data);
    }
}

// Band 0 of 1 covers all rows, so this is the whole frame on the calling thread.
void Y4mFrameToYc(const Y4mConverter& converter, const uint8_t* data, YcPixel* image) {
    Y4mBandToYc(converter, data, image, 0, 1);
}

void YcToY4mFrame(const Y4mConverter& converter, const YcPixel* image, uint8_t* data) {
    YcToY4mBand(converter, image, data, 0, 1);
}
