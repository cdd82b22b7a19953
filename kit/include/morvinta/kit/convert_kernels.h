// The row kernels of the colour conversions, with plain arguments, and one
// table of them per instruction-set level. The scalar table is the
// reference: a faster table must give the same bytes for every input.
//
// To add a level's kernels: write them in a file of their own compiled with
// the level's flags (and only for targets that can run them), fill a
// ConversionKernels from the scalar table with yours put over the entries you
// speed up, and return it from ConversionKernelsAt for that level's id in the
// engine's registry.
#ifndef MORVINTA_KIT_CONVERT_KERNELS_H
#define MORVINTA_KIT_CONVERT_KERNELS_H

#include <cstdint>

#include "morvinta/kit/pixel.h"
#include "morvinta/kernel_levels.h"

namespace morvinta::kit {

// One table in closed form, for vector kernels that compute rather than look
// up. Set, and checked against every entry, when the tables are built.
struct TableForm {
    int32_t mul;
    int32_t add;
    int32_t shift;
    bool exact;  // the form gives every entry; when false, kernels look up
};

// What the YUV kernels look samples up in, built once per format. The tables
// take the format's sample shift into account; a kernel that computes
// instead of looking up must handle it (or leave such formats to the scalar
// kernels).
struct YuvTables {
    const int16_t* lumaToYc;    // by stored sample (2^(8 x sampleBytes) entries); over-range reads as the maximum
    const int16_t* chromaToYc;  // likewise
    const uint16_t* ycToLuma;   // by Y + 32768: the stored sample, clamped to the range and shifted
    // The way back for chroma: sample = mean x chromaScale / 4096 + chromaCentre.
    int64_t chromaScale;
    int64_t chromaCentre;
    int64_t maxSample;
    int32_t sampleShift;  // the stored sample is the value shifted up this far
    // 8-bit samples: lumaToYc[v] and chromaToYc[v] = (v x mul + add) >> shift.
    TableForm lumaForm;
    TableForm chromaForm;
    // ycToLuma[Y + 32768] = clamp((Y x mul + add) >> shift, 0, maxSample) <<
    // sampleShift, the sum within 32 bits.
    TableForm lumaBackForm;
};

// One image row to YC from its luma row and the chroma row it shares. For a
// semi-planar layout `cr` is `cb` plus one sample; mono kernels ignore both.
using YuvRowToYc = void (*)(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, YcPixel* out, int32_t width,
                            const YuvTables* tables);

// The luma samples of one row back: out[x] is in[x] where image[x].y is the
// stored sample's own YC value, else the sample for image[x].y. The compare
// variant may be replaced by the plain one only where every stored value
// comes back from its own YC value (Converter::roundTrips).
using YuvLumaBack = void (*)(const YcPixel* image, const uint8_t* in, uint8_t* out, int32_t width,
                             const YuvTables* tables);

// One chroma row back from the one or two image rows it covers (`below` is
// null for one): a chroma sample is rewritten, as the rounded mean of the
// positions it covers, only where the filter changed any of them.
using YuvChromaBack = void (*)(const YcPixel* row, const YcPixel* below, const uint8_t* cbIn, const uint8_t* crIn,
                               uint8_t* cbOut, uint8_t* crOut, int32_t width, const YuvTables* tables);

// The kernels for one stored sample size.
struct YuvKernels {
    YuvRowToYc monoToYc;
    YuvRowToYc toYc[2][2];                  // [chroma shift x][semi-planar]
    YuvLumaBack lumaBack[2];                // [compare with the stored sample]
    YuvChromaBack chromaBack[2][2][2][2];   // [chroma shift x][semi-planar][image rows - 1][compare]
};

// Interleaved gray, gray + alpha, RGB and RGBA rows, samples 0 to maxSample.
// Alpha is copied from `in` to `out` unchanged.
using InterleavedRowToYc = void (*)(const uint8_t* in, YcPixel* out, int32_t width, int32_t maxSample);
using InterleavedRowBack = void (*)(const YcPixel* image, const uint8_t* in, uint8_t* out, int32_t width,
                                    int32_t maxSample);

struct InterleavedKernels {
    InterleavedRowToYc toYc[4];  // by channels - 1
    InterleavedRowBack back[4];
};

// Packed 4:2:2 rows (two pixels in four samples, in the order of the
// layout), through the format's YUV tables. The way back rewrites a luma
// sample or a chroma pair only where the filter changed what it stands for,
// as the planar kernels with compare do.
using PackedRowToYc = void (*)(const uint8_t* in, YcPixel* out, int32_t width, const YuvTables* tables);
using PackedRowBack = void (*)(const YcPixel* image, const uint8_t* in, uint8_t* out, int32_t width,
                               const YuvTables* tables);

struct PackedKernels {
    PackedRowToYc toYc;
    PackedRowBack back;
};

struct ConversionKernels {
    YuvKernels yuv[2];                  // by sample bytes - 1
    InterleavedKernels interleaved[2];  // likewise
    InterleavedKernels blueFirst[2];    // Bgra and Bgrx, by sample bytes - 1 (only [3] is used)
    PackedKernels packed[2][3];         // by sample bytes - 1, then Yuy2, Uyvy, Yvyu
    // 32-bit float gray, gray + alpha, RGB and RGBA: R, G and B times 4096
    // rounded (within the YC range), and back as the exact fractions of the
    // integer formulas, never clipped; maxSample is not used.
    InterleavedKernels floats;
};

// The reference kernels.
const ConversionKernels& ScalarConversionKernels();

// The kernels of `level`, which the caller has checked the CPU has; levels
// without kernels of their own give the scalar table. Asks nothing of the CPU.
const ConversionKernels& ConversionKernelsAt(const engine::KernelLevel& level);

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_CONVERT_KERNELS_H
