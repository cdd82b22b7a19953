// Building a format's tables, and walking a picture's rows through the
// kernels of a level.
#include <cstdlib>

#include "convert_forms.h"
#include "convert_internal.h"
#include "morvinta/kit/convert.h"
#include "rounding.h"

namespace morvinta::kit {

namespace {

// The shift is done in 64 bits, so a 32-bit result cannot overflow on the way; a depth of 8 gives
// 255 and a depth of 10 gives 1023.
int64_t MaxValue(int32_t bitDepth) { return (int64_t{1} << bitDepth) - 1; }

// Mono and the packed 4:2:2 layouts count as YUV too, so they also get tables.
bool IsYuv(Layout layout) { return !IsInterleaved(layout); }

// Builds the lookup tables of a YUV format into one block of memory.
bool BuildYuvTables(Converter& converter) {
    const ImageFormat& format = converter.format;
    // One entry for each value the sample's bytes can hold, 256 for one byte and 65536 for two, so
    // a raw sample indexes the tables without a range check.
    const size_t stored = size_t{1} << (8 * format.sampleBytes);
    // Two tables indexed by stored value plus one with 65536 entries indexed by YC value. The last
    // holds uint16_t, which has the size of int16_t, so one element size serves for all three.
    const size_t bytes = (2 * stored + 65536) * sizeof(int16_t);
    void* memory = std::malloc(bytes);
    if (memory == nullptr) return false;
    // From here the converter owns the block, and ReleaseConverter frees it; the three table
    // pointers only point into it.
    converter.tableMemory = memory;
    int16_t* lumaToYc = static_cast<int16_t*>(memory);
    int16_t* chromaToYc = lumaToYc + stored;
    uint16_t* ycToLuma = reinterpret_cast<uint16_t*>(chromaToYc + stored);
    const int32_t depth = format.bitDepth;
    const int32_t shift = format.sampleShift;
    const int32_t maxSample = static_cast<int32_t>(MaxValue(depth));
    for (size_t value = 0; value < stored; ++value) {
        // The bits below the shift are not part of the value; values above the
        // depth's range are read as its maximum.
        const size_t shifted = value >> shift;
        // With depth 10 and shift 0, a stored 5000 is read as 1023. With shift 6, a stored 65535
        // becomes 1023 by the shift alone.
        const int32_t sample = shifted > static_cast<size_t>(maxSample) ? maxSample : static_cast<int32_t>(shifted);
        lumaToYc[value] = ToYcValue(YuvLumaToYc(sample, depth, format.fullRange));
        chromaToYc[value] = ToYcValue(YuvChromaToYc(sample, depth, format.fullRange));
    }
    // The counter is 32 bits wide because an int16_t could never pass INT16_MAX to end the loop.
    // Adding 32768 maps -32768 to index 0 and 32767 to index 65535.
    for (int32_t y = INT16_MIN; y <= INT16_MAX; ++y) {
        ycToLuma[static_cast<size_t>(y + 32768)] =
            static_cast<uint16_t>(YcToYuvLuma(y, depth, format.fullRange) << shift);
    }
    // Scales the 8-bit limited-range constants to the depth, which must be at least 8 for the
    // shift to be valid. Depth 10 gives k = 4, so the chroma scale is 896 and the centre 512.
    const int64_t k = int64_t{1} << (depth - 8);
    converter.tables.lumaToYc = lumaToYc;
    converter.tables.chromaToYc = chromaToYc;
    converter.tables.ycToLuma = ycToLuma;
    converter.tables.chromaScale = format.fullRange ? MaxValue(depth) : 224 * k;
    converter.tables.chromaCentre = format.fullRange ? int64_t{1} << (depth - 1) : 128 * k;
    converter.tables.maxSample = MaxValue(depth);
    converter.tables.sampleShift = shift;
    FitTableForms(converter.tables, format);
    return true;
}

// Whether every stored value comes back from its own YC value, as luma and
// as the mean of 1, 2 or 4 equal chroma values; over-range samples never do.
bool EveryValueRoundTrips(const Converter& converter) {
    const YuvTables& tables = converter.tables;
    const size_t stored = size_t{1} << (8 * converter.format.sampleBytes);
    for (size_t value = 0; value < stored; ++value) {
        const int16_t luma = tables.lumaToYc[value], chroma = tables.chromaToYc[value];
        // Two stored values that share a YC value cannot both come back, so a format with a shift,
        // or with a depth smaller than its container, fails here: at depth 10 and shift 0, 1024
        // reads as 1023 and returns as 1023.
        if (tables.ycToLuma[static_cast<size_t>(luma + 32768)] != value) return false;
        for (int32_t log2Count = 0; log2Count <= 2; ++log2Count) {
            // Multiplies instead of shifting because the chroma value can be negative; four
            // samples of -5 give a sum of -20.
            const int64_t sum = int64_t{chroma} * (1 << log2Count);
            if (ChromaSampleFromSum(tables, sum, log2Count) != static_cast<int32_t>(value)) return false;
        }
    }
    return true;
}

// Strides count bytes, and the product is taken in ptrdiff_t, so a negative stride walks upwards
// from the plane pointer.
const uint8_t* RowOf(const uint8_t* plane, ptrdiff_t stride, int32_t row) { return plane + stride * row; }

uint8_t* RowOf(uint8_t* plane, ptrdiff_t stride, int32_t row) { return plane + stride * row; }

// The kernels of an interleaved format.
const InterleavedKernels& InterleavedSet(const ConversionKernels& kernels, const ImageFormat& format) {
    // Float formats are settled first, before sampleBytes serves as an index into the integer
    // kernel sets.
    if (format.floatSamples) return kernels.floats;
    const size_t sample = static_cast<size_t>(format.sampleBytes - 1);
    return IsBlueFirst(format.layout) ? kernels.blueFirst[sample] : kernels.interleaved[sample];
}

// The second index is the layout's distance from Yuy2, so the packed layouts must stay consecutive
// in the enum, starting at Yuy2 and in the order of the kernel table.
const PackedKernels& PackedSet(const ConversionKernels& kernels, const ImageFormat& format) {
    const size_t order = static_cast<size_t>(format.layout) - static_cast<size_t>(Layout::Yuy2);
    return kernels.packed[format.sampleBytes - 1][order];
}

}  // namespace

Converter::~Converter() { ReleaseConverter(*this); }

// Can be called repeatedly, since free accepts null and the pointer is cleared. The tables are
// reset as well so that none points into freed memory, but a view made by ShareConverter is not
// told and must not be used afterwards.
void ReleaseConverter(Converter& converter) {
    std::free(converter.tableMemory);
    converter.tableMemory = nullptr;
    converter.tables = YuvTables{};
    converter.roundTrips = false;
}

// A converter can be initialised again, as its old tables are released first. On BadFormat or
// NoMemory the format is already stored but there are no tables, so rows may be converted only
// after Ready.
ConverterStatus InitConverter(Converter& converter, const ImageFormat& format) {
    ReleaseConverter(converter);
    converter.format = format;
    // Must come before the depth and sample size are used as shift counts and table sizes below.
    if (FormatProblem(format) != nullptr) return ConverterStatus::BadFormat;
    converter.maxSample = format.floatSamples ? 0 : static_cast<int32_t>(MaxValue(format.bitDepth));
    if (IsYuv(format.layout)) {
        if (!BuildYuvTables(converter)) return ConverterStatus::NoMemory;
        converter.roundTrips = EveryValueRoundTrips(converter);
    }
    return ConverterStatus::Ready;
}

// The view borrows the tables, so `from` must outlive it and must not be re-initialised meanwhile.
// The two must be different objects, because releasing the view comes first and would wipe the
// source.
void ShareConverter(const Converter& from, int32_t width, int32_t height, Converter& view) {
    ReleaseConverter(view);
    view.format = from.format;
    view.format.width = width;
    view.format.height = height;
    view.tables = from.tables;  // tableMemory stays null: the tables remain `from`'s
    view.maxSample = from.maxSample;
    view.roundTrips = from.roundTrips;
}

int32_t RowsPerChromaRow(Layout layout) { return 1 << ChromaShiftY(layout); }

// Input rows are addressed by their number in the picture, while `out` already points at the place
// for row `first`. Separate row ranges can thus be converted in separate calls; an empty range
// writes nothing.
void RowsToYc(const Converter& converter, const ConversionKernels& kernels, const ImageIn& input, int32_t first,
              int32_t last, YcPixel* out, ptrdiff_t outStride) {
    const ImageFormat& format = converter.format;
    const size_t sample = static_cast<size_t>(format.sampleBytes - 1);
    const int32_t width = format.width;
    if (IsInterleaved(format.layout)) {
        const InterleavedRowToYc toYc = InterleavedSet(kernels, format).toYc[ChannelsOf(format.layout) - 1];
        for (int32_t row = first; row < last; ++row, out += outStride) {
            toYc(RowOf(input.planes[0], input.strides[0], row), out, width, converter.maxSample);
        }
        return;
    }
    const YuvTables* tables = &converter.tables;
    if (IsPacked422(format.layout)) {
        const PackedRowToYc toYc = PackedSet(kernels, format).toYc;
        for (int32_t row = first; row < last; ++row, out += outStride) {
            toYc(RowOf(input.planes[0], input.strides[0], row), out, width, tables);
        }
        return;
    }
    const YuvKernels& yuv = kernels.yuv[sample];
    if (format.layout == Layout::Mono) {
        for (int32_t row = first; row < last; ++row, out += outStride) {
            yuv.monoToYc(RowOf(input.planes[0], input.strides[0], row), nullptr, nullptr, out, width, tables);
        }
        return;
    }
    const bool semi = IsSemiPlanar(format.layout);
    const int32_t shiftY = ChromaShiftY(format.layout);
    const YuvRowToYc toYc = yuv.toYc[ChromaShiftX(format.layout)][semi ? 1 : 0];
    for (int32_t row = first; row < last; ++row, out += outStride) {
        // With a vertical shift of 1, rows 4 and 5 both read chroma row 2.
        const int32_t chromaRow = row >> shiftY;
        const uint8_t* cb = RowOf(input.planes[1], input.strides[1], chromaRow);
        // In semi-planar layouts Cr sits one sample after Cb in the same plane, so planes[2] is
        // not read.
        const uint8_t* cr = semi ? cb + format.sampleBytes : RowOf(input.planes[2], input.strides[2], chromaRow);
        toYc(RowOf(input.planes[0], input.strides[0], row), cb, cr, out, width, tables);
    }
}

// `image` points at row `first`, while the planes are addressed from the picture's top. Where
// chroma is halved vertically, `first` must be a multiple of RowsPerChromaRow: starting at row 3
// would pair rows 3 and 4, which belong to chroma rows 1 and 2.
void RowsBack(const Converter& converter, const ConversionKernels& kernels, const YcPixel* image,
              ptrdiff_t imageStride, const ImageIn& input, const ImageOut& output, int32_t first, int32_t last) {
    const ImageFormat& format = converter.format;
    const size_t sample = static_cast<size_t>(format.sampleBytes - 1);
    const int32_t width = format.width;
    if (IsInterleaved(format.layout)) {
        const InterleavedRowBack back = InterleavedSet(kernels, format).back[ChannelsOf(format.layout) - 1];
        const YcPixel* line = image;
        for (int32_t row = first; row < last; ++row, line += imageStride) {
            back(line, RowOf(input.planes[0], input.strides[0], row), RowOf(output.planes[0], output.strides[0], row),
                 width, converter.maxSample);
        }
        return;
    }
    const YuvTables* tables = &converter.tables;
    if (IsPacked422(format.layout)) {
        const PackedRowBack back = PackedSet(kernels, format).back;
        const YcPixel* line = image;
        for (int32_t row = first; row < last; ++row, line += imageStride) {
            back(line, RowOf(input.planes[0], input.strides[0], row), RowOf(output.planes[0], output.strides[0], row),
                 width, tables);
        }
        return;
    }
    const YuvKernels& yuv = kernels.yuv[sample];
    // Index 0 selects the kernels for formats in which every stored value round-trips, index 1
    // those for formats in which some value does not.
    const int compare = converter.roundTrips ? 0 : 1;
    const YuvLumaBack lumaBack = yuv.lumaBack[compare];
    const YcPixel* line = image;
    for (int32_t row = first; row < last; ++row, line += imageStride) {
        lumaBack(line, RowOf(input.planes[0], input.strides[0], row), RowOf(output.planes[0], output.strides[0], row),
                 width, tables);
    }
    // Mono has no chroma planes, so it must leave before planes[1] is touched.
    if (format.layout == Layout::Mono) return;
    const bool semi = IsSemiPlanar(format.layout);
    const int32_t shiftX = ChromaShiftX(format.layout), shiftY = ChromaShiftY(format.layout);
    const int32_t step = 1 << shiftY;
    const ptrdiff_t offset = semi ? format.sampleBytes : 0;
    line = image;
    for (int32_t row = first; row < last; row += step, line += step * imageStride) {
        const int32_t chromaRow = row >> shiftY;
        // A range with an odd number of rows ends on a lone row: with first 0 and last 5, row 4
        // has no partner, so the one-row kernel is chosen and gets null for the second line.
        const bool twoRows = shiftY != 0 && row + 1 < last;
        const YuvChromaBack back = yuv.chromaBack[shiftX][semi ? 1 : 0][twoRows ? 1 : 0][compare];
        const uint8_t* cbIn = RowOf(input.planes[1], input.strides[1], chromaRow);
        uint8_t* cbOut = RowOf(output.planes[1], output.strides[1], chromaRow);
        const uint8_t* crIn = semi ? cbIn + offset : RowOf(input.planes[2], input.strides[2], chromaRow);
        uint8_t* crOut = semi ? cbOut + offset : RowOf(output.planes[2], output.strides[2], chromaRow);
        back(line, twoRows ? line + imageStride : nullptr, cbIn, crIn, cbOut, crOut, width, tables);
    }
}

}  // namespace morvinta::kit
