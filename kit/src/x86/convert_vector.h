// The planar and semi-planar YUV row kernels, written once over a set of
// vector operations that the including file defines for its instruction set
// before including this one: a `Reg` type of kLanes 16-bit lanes, the
// functions used below, and PixelOps, with which LoadPixels and StorePixels
// turn kLanes YC pixels into y, cb and cr registers and back (its `low` and
// `high` mask the low and high word of every 32-bit lane); they may touch
// kPixelsPast pixels after the group, which the loops keep within the row.
// Wide registers work as independent 128-bit lanes of eight pixels each;
// the loads, stores, Dup, Lookup and PacksNatural32 keep samples in their
// natural order across lanes.
//
// Everything here has internal linkage, so that the SSE2 and AVX2 files,
// compiled with different flags, never share an instantiation.
//
// A kernel runs the vector loop over whole groups of pixels and hands the
// rest of the row to the scalar kernel, which is the reference; it hands the
// whole row over where a table's closed form is not exact.
#ifndef MORVINTA_KIT_X86_CONVERT_VECTOR_H
#define MORVINTA_KIT_X86_CONVERT_VECTOR_H

#include <cstddef>
#include <cstdint>

#include "convert_x86.h"
#include "morvinta/kit/convert_kernels.h"

namespace morvinta::kit {
namespace {

// --- 8-bit samples to YC: (v x mul + add) >> shift ---------------------------

struct ByteForm {
    Reg mul;  // per 32-bit lane: the low word mul >> 7, the high word mul & 127
    Reg add;
    int32_t shift;
};

ByteForm MakeByteForm(const TableForm& form) {
    return ByteForm{Set32(((form.mul & 127) << 16) | (form.mul >> 7)), Set32(form.add), form.shift};
}

// v: samples 0 to 255 in 16-bit lanes. Each 32-bit product is
// (v x 128) x (mul >> 7) + v x (mul & 127), one multiply-add.
Reg ByteToYc(const ByteForm& f, Reg v) {
    const Reg scaled = Slli16<7>(v);
    const Reg low = Sra32(Add32(Madd(Unpacklo16(scaled, v), f.mul), f.add), f.shift);
    const Reg high = Sra32(Add32(Madd(Unpackhi16(scaled, v), f.mul), f.add), f.shift);
    return Packs32(low, high);
}

// --- values back to samples: clamp((x x mul + add) >> shift, 0, max) --------

// mul up to 65535 as a multiply-add of x by two 16-bit halves, plus x once
// more when it is odd and too large for two (65535 = 2 x 32767 + 1).
struct Affine {
    Reg mul;
    bool once;  // x is added once more
    Reg add;
    int32_t shift;
};

Affine MakeAffine(int64_t mul, int64_t add, int32_t shift) {
    const bool once = mul > 65534;
    const int32_t a = once ? 32767 : static_cast<int32_t>(mul / 2);
    const int32_t b = once ? 32767 : static_cast<int32_t>(mul - mul / 2);
    return Affine{Set32((b << 16) | a), once, Set32(static_cast<int32_t>(add)), shift};
}

// x: signed 16-bit values. The results, 32-bit, before the clamp.
void ApplyAffine(const Affine& f, Reg x, Reg& low, Reg& high) {
    const Reg pairLow = Unpacklo16(x, x), pairHigh = Unpackhi16(x, x);
    low = Add32(Madd(pairLow, f.mul), f.add);
    high = Add32(Madd(pairHigh, f.mul), f.add);
    if (f.once) {
        low = Add32(low, Srai32<16>(pairLow));
        high = Add32(high, Srai32<16>(pairHigh));
    }
    low = Sra32(low, f.shift);
    high = Sra32(high, f.shift);
}

// 8-bit: signed 16-bit results that StoreBytes clamps to 0 to 255.
Reg ToByteSamples(const Affine& f, Reg x) {
    Reg low, high;
    ApplyAffine(f, x, low, high);
    return Packs32(low, high);
}

// 16-bit: samples 0 to max, shifted up by `sampleShift`. The results go
// 32768 down first, so that the signed saturation of Packs32 clamps them to
// 0 to 65535.
Reg ToWordSamples(const Affine& f, Reg x, Reg maxBiased, int32_t sampleShift) {
    Reg low, high;
    ApplyAffine(f, x, low, high);
    const Reg bias = Set32(32768);
    return Sll16(Xor(Min16(Packs32(Sub32(low, bias), Sub32(high, bias)), maxBiased), Set16(INT16_MIN)), sampleShift);
}

// --- samples of either size ---------------------------------------------------

template <typename Sample>
constexpr bool kBytes = sizeof(Sample) == 1;

template <typename Sample>
Reg LoadSamples(const uint8_t* plane, size_t index) {
    if constexpr (kBytes<Sample>) {
        return LoadBytes(plane + index);
    } else {
        return LoadWords(plane + 2 * index);
    }
}

// Converts stored samples to YC through a table's form (8-bit) or by
// looking them up (16-bit).
template <typename Sample>
struct SampleToYc {
    ByteForm form;
    const int16_t* table;

    Reg operator()(Reg stored) const {
        if constexpr (kBytes<Sample>) {
            return ByteToYc(form, stored);
        } else {
            return Lookup(table, stored);
        }
    }
};

template <typename Sample>
SampleToYc<Sample> MakeSampleToYc(const TableForm& form, const int16_t* table) {
    return SampleToYc<Sample>{MakeByteForm(form), table};
}

// Whether the 8-bit kernels may use the forms (16-bit ones look up).
template <typename Sample>
bool FormsExact(const TableForm& form) {
    return !kBytes<Sample> || form.exact;
}

template <typename Sample>
struct SampleStore {
    Affine affine;
    Reg maxBiased;
    int32_t sampleShift;

    // The affine's result, clamped to the sample range.
    Reg Samples(Reg x) const {
        if constexpr (kBytes<Sample>) {
            return ToByteSamples(affine, x);
        } else {
            return ToWordSamples(affine, x, maxBiased, sampleShift);
        }
    }
};

template <typename Sample>
SampleStore<Sample> MakeSampleStore(int64_t mul, int64_t add, int32_t shift, const YuvTables& t) {
    return SampleStore<Sample>{MakeAffine(mul, add, shift), Set16(static_cast<int16_t>(t.maxSample - 32768)),
                               t.sampleShift};
}

template <typename Sample>
void StoreSamples(uint8_t* plane, size_t index, Reg samples) {
    if constexpr (kBytes<Sample>) {
        StoreBytes(plane + index, samples);
    } else {
        StoreWords(plane + 2 * index, samples);
    }
}

// keep ? stored : computed, lane by lane.
Reg Select(Reg keep, Reg stored, Reg computed) { return Or(And(keep, stored), AndNot(keep, computed)); }

constexpr size_t kStep = static_cast<size_t>(kLanes);

template <typename Sample>
const YuvKernels& ScalarYuv() {
    return ScalarConversionKernels().yuv[sizeof(Sample) - 1];
}

// --- to YC ----------------------------------------------------------------

template <typename Sample>
void MonoToYcRow(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, YcPixel* out, int32_t width,
                 const YuvTables* tables) {
    const size_t columns = static_cast<size_t>(width);
    size_t x = 0;
    if (FormsExact<Sample>(tables->lumaForm)) {
        const PixelOps m = MakePixelOps();
        const SampleToYc<Sample> toYc = MakeSampleToYc<Sample>(tables->lumaForm, tables->lumaToYc);
        const Reg zero = Set16(0);
        for (; x + kStep + kPixelsPast <= columns; x += kStep) {
            StorePixels(m, out + x, toYc(LoadSamples<Sample>(luma, x)), zero, zero);
        }
    }
    if (x < columns) {
        ScalarYuv<Sample>().monoToYc(luma + x * sizeof(Sample), cb, cr, out + x, static_cast<int32_t>(columns - x),
                                     tables);
    }
}

// Semi: Cb and Cr alternate in one plane, `cr` being `cb` plus one sample.
template <typename Sample, int ShiftX, bool Semi>
void ToYcRow(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, YcPixel* out, int32_t width,
             const YuvTables* tables) {
    static_assert(ShiftX == 1 || !Semi, "interleaved chroma is always halved across");
    constexpr size_t kStepSamples = Semi ? 2 : 1;
    const size_t columns = static_cast<size_t>(width);
    size_t x = 0;
    if (FormsExact<Sample>(tables->lumaForm) && FormsExact<Sample>(tables->chromaForm)) {
        const PixelOps m = MakePixelOps();
        const SampleToYc<Sample> lumaToYc = MakeSampleToYc<Sample>(tables->lumaForm, tables->lumaToYc);
        const SampleToYc<Sample> chromaToYc = MakeSampleToYc<Sample>(tables->chromaForm, tables->chromaToYc);
        if constexpr (ShiftX == 0) {
            for (; x + kStep + kPixelsPast <= columns; x += kStep) {
                StorePixels(m, out + x, lumaToYc(LoadSamples<Sample>(luma, x)),
                            chromaToYc(LoadSamples<Sample>(cb, x)), chromaToYc(LoadSamples<Sample>(cr, x)));
            }
        } else {
            for (; x + 2 * kStep + kPixelsPast <= columns; x += 2 * kStep) {
                Reg cbLow, cbHigh, crLow, crHigh;
                if constexpr (Semi) {
                    // Cb, Cr pairs: each 32-bit lane is one pair, which spans two pixels.
                    const Reg first = chromaToYc(LoadSamples<Sample>(cb, x));
                    const Reg second = chromaToYc(LoadSamples<Sample>(cb, x + kStep));
                    cbLow = Or(And(first, m.low), Slli32<16>(first));
                    crLow = Or(Srli32<16>(first), And(first, m.high));
                    cbHigh = Or(And(second, m.low), Slli32<16>(second));
                    crHigh = Or(Srli32<16>(second), And(second, m.high));
                } else {
                    Dup(chromaToYc(LoadSamples<Sample>(cb, x / 2)), cbLow, cbHigh);
                    Dup(chromaToYc(LoadSamples<Sample>(cr, x / 2)), crLow, crHigh);
                }
                StorePixels(m, out + x, lumaToYc(LoadSamples<Sample>(luma, x)), cbLow, crLow);
                StorePixels(m, out + x + kStep, lumaToYc(LoadSamples<Sample>(luma, x + kStep)), cbHigh, crHigh);
            }
        }
    }
    if (x < columns) {
        const size_t chroma = (x >> ShiftX) * kStepSamples * sizeof(Sample);
        ScalarYuv<Sample>().toYc[ShiftX][Semi ? 1 : 0](luma + x * sizeof(Sample), cb + chroma, cr + chroma, out + x,
                                                       static_cast<int32_t>(columns - x), tables);
    }
}

// --- back -----------------------------------------------------------------

template <typename Sample, bool Compare>
void LumaBackRow(const YcPixel* image, const uint8_t* in, uint8_t* out, int32_t width, const YuvTables* tables) {
    const size_t columns = static_cast<size_t>(width);
    size_t x = 0;
    const TableForm& back = tables->lumaBackForm;
    if (back.exact && (!Compare || FormsExact<Sample>(tables->lumaForm))) {
        const PixelOps m = MakePixelOps();
        const SampleStore<Sample> store = MakeSampleStore<Sample>(back.mul, back.add, back.shift, *tables);
        const SampleToYc<Sample> toYc = MakeSampleToYc<Sample>(tables->lumaForm, tables->lumaToYc);
        for (; x + kStep + kPixelsPast <= columns; x += kStep) {
            Reg y, cb, cr;
            LoadPixels(m, image + x, y, cb, cr);
            Reg samples = store.Samples(y);
            if constexpr (Compare) {
                const Reg stored = LoadSamples<Sample>(in, x);
                samples = Select(CmpEq16(y, toYc(stored)), stored, samples);
            }
            StoreSamples<Sample>(out, x, samples);
        }
    }
    if (x < columns) {
        ScalarYuv<Sample>().lumaBack[Compare ? 1 : 0](image + x, in + x * sizeof(Sample), out + x * sizeof(Sample),
                                                      static_cast<int32_t>(columns - x), tables);
    }
}

// The vector way back for chroma clamps each sum to 4096 x count either side
// of zero first, which changes no result (a mean of 4096 or more already
// gives the largest sample, and -4096 or less gives 0) and keeps the
// products within 32 bits.
bool ChromaBackFits(const YuvTables& t, bool bytes) {
    // Bytes hold exactly 8 bits, unshifted; words up to 16 bits.
    const bool range = bytes ? t.maxSample == 255 && t.sampleShift == 0 : t.maxSample <= 65535;
    return range && t.chromaScale > 0 && t.chromaScale <= 65535 && t.chromaCentre >= 0 &&
           t.chromaCentre <= t.chromaScale && t.chromaScale + t.chromaCentre > t.maxSample;
}

template <typename Sample>
SampleStore<Sample> MakeChromaStore(const YuvTables& t, int32_t log2Count) {
    const int32_t shift = 12 + log2Count;
    const int64_t add = (t.chromaCentre << shift) + (int64_t{1} << (shift - 1));
    return MakeSampleStore<Sample>(t.chromaScale, add, shift, t);
}

// Rows: image rows the chroma row covers (1 or 2); halved across.
template <typename Sample, int Rows, bool Compare>
void HalvedChromaBackRow(const YcPixel* row, const YcPixel* below, const uint8_t* cbIn, const uint8_t* crIn,
                         uint8_t* cbOut, uint8_t* crOut, int32_t width, const YuvTables* tables) {
    const size_t columns = static_cast<size_t>(width);
    size_t x = 0;
    if (ChromaBackFits(*tables, kBytes<Sample>) && (!Compare || FormsExact<Sample>(tables->chromaForm))) {
        constexpr int32_t kLog2Count = Rows == 2 ? 2 : 1;
        const PixelOps m = MakePixelOps();
        const SampleStore<Sample> store = MakeChromaStore<Sample>(*tables, kLog2Count);
        const SampleToYc<Sample> toYc = MakeSampleToYc<Sample>(tables->chromaForm, tables->chromaToYc);
        const Reg ones = Set16(1), allOnes = Set16(-1);
        const Reg limit = Set16(static_cast<int16_t>(4096 << kLog2Count));
        const Reg negLimit = Set16(static_cast<int16_t>(-(4096 << kLog2Count)));
        for (; x + 2 * kStep + kPixelsPast <= columns; x += 2 * kStep) {
            Reg y, cb[2][2], cr[2][2];  // [row][pixel group]
            for (int r = 0; r < Rows; ++r) {
                const YcPixel* line = r == 0 ? row : below;
                LoadPixels(m, line + x, y, cb[r][0], cr[r][0]);
                LoadPixels(m, line + x + kStep, y, cb[r][1], cr[r][1]);
            }
            // Sums of the two (or four) values each sample covers, in 32 bits.
            Reg cbSum[2], crSum[2];
            for (int g = 0; g < 2; ++g) {
                cbSum[g] = Madd(cb[0][g], ones);
                crSum[g] = Madd(cr[0][g], ones);
                if constexpr (Rows == 2) {
                    cbSum[g] = Add32(cbSum[g], Madd(cb[1][g], ones));
                    crSum[g] = Add32(crSum[g], Madd(cr[1][g], ones));
                }
            }
            const Reg cbSums = Max16(Min16(PacksNatural32(cbSum[0], cbSum[1]), limit), negLimit);
            const Reg crSums = Max16(Min16(PacksNatural32(crSum[0], crSum[1]), limit), negLimit);
            Reg cbSamples = store.Samples(cbSums);
            Reg crSamples = store.Samples(crSums);
            const size_t c = x / 2;
            if constexpr (Compare) {
                // A sample stays where every value it covers is its own.
                const Reg cbStored = LoadSamples<Sample>(cbIn, c), crStored = LoadSamples<Sample>(crIn, c);
                Reg cbWas[2], crWas[2];
                Dup(toYc(cbStored), cbWas[0], cbWas[1]);
                Dup(toYc(crStored), crWas[0], crWas[1]);
                Reg cbSame[2], crSame[2];
                for (int g = 0; g < 2; ++g) {
                    cbSame[g] = CmpEq16(cb[0][g], cbWas[g]);
                    crSame[g] = CmpEq16(cr[0][g], crWas[g]);
                    if constexpr (Rows == 2) {
                        cbSame[g] = And(cbSame[g], CmpEq16(cb[1][g], cbWas[g]));
                        crSame[g] = And(crSame[g], CmpEq16(cr[1][g], crWas[g]));
                    }
                    cbSame[g] = CmpEq32(cbSame[g], allOnes);
                    crSame[g] = CmpEq32(crSame[g], allOnes);
                }
                cbSamples = Select(PacksNatural32(cbSame[0], cbSame[1]), cbStored, cbSamples);
                crSamples = Select(PacksNatural32(crSame[0], crSame[1]), crStored, crSamples);
            }
            StoreSamples<Sample>(cbOut, c, cbSamples);
            StoreSamples<Sample>(crOut, c, crSamples);
        }
    }
    if (x < columns) {
        const size_t c = (x / 2) * sizeof(Sample);
        ScalarYuv<Sample>().chromaBack[1][0][Rows - 1][Compare ? 1 : 0](
            row + x, Rows == 2 ? below + x : nullptr, cbIn + c, crIn + c, cbOut + c, crOut + c,
            static_cast<int32_t>(columns - x), tables);
    }
}

// Full-width chroma: every sample stands for one pixel.
template <typename Sample, bool Compare>
void FullChromaBackRow(const YcPixel* row, const YcPixel* below, const uint8_t* cbIn, const uint8_t* crIn,
                       uint8_t* cbOut, uint8_t* crOut, int32_t width, const YuvTables* tables) {
    const size_t columns = static_cast<size_t>(width);
    size_t x = 0;
    if (ChromaBackFits(*tables, kBytes<Sample>) && (!Compare || FormsExact<Sample>(tables->chromaForm))) {
        const PixelOps m = MakePixelOps();
        const SampleStore<Sample> store = MakeChromaStore<Sample>(*tables, 0);
        const SampleToYc<Sample> toYc = MakeSampleToYc<Sample>(tables->chromaForm, tables->chromaToYc);
        const Reg limit = Set16(4096), negLimit = Set16(-4096);
        for (; x + kStep + kPixelsPast <= columns; x += kStep) {
            Reg y, cb, cr;
            LoadPixels(m, row + x, y, cb, cr);
            Reg cbSamples = store.Samples(Max16(Min16(cb, limit), negLimit));
            Reg crSamples = store.Samples(Max16(Min16(cr, limit), negLimit));
            if constexpr (Compare) {
                const Reg cbStored = LoadSamples<Sample>(cbIn, x), crStored = LoadSamples<Sample>(crIn, x);
                cbSamples = Select(CmpEq16(cb, toYc(cbStored)), cbStored, cbSamples);
                crSamples = Select(CmpEq16(cr, toYc(crStored)), crStored, crSamples);
            }
            StoreSamples<Sample>(cbOut, x, cbSamples);
            StoreSamples<Sample>(crOut, x, crSamples);
        }
    }
    if (x < columns) {
        const size_t c = x * sizeof(Sample);
        ScalarYuv<Sample>().chromaBack[0][0][0][Compare ? 1 : 0](row + x, below, cbIn + c, crIn + c, cbOut + c,
                                                                 crOut + c, static_cast<int32_t>(columns - x),
                                                                 tables);
    }
}

// This file's kernels, for the level tables to put over the scalar ones.
template <typename Sample>
constexpr VectorYuvKernels VectorKernelsOf() {
    VectorYuvKernels k{};
    k.monoToYc = MonoToYcRow<Sample>;
    k.toYc = ToYcRow<Sample, 0, false>;
    k.halvedToYc = ToYcRow<Sample, 1, false>;
    k.semiToYc = ToYcRow<Sample, 1, true>;
    k.lumaBack[0] = LumaBackRow<Sample, false>;
    k.lumaBack[1] = LumaBackRow<Sample, true>;
    k.chromaBack[0] = FullChromaBackRow<Sample, false>;
    k.chromaBack[1] = FullChromaBackRow<Sample, true>;
    k.halvedChromaBack[0][0] = HalvedChromaBackRow<Sample, 1, false>;
    k.halvedChromaBack[0][1] = HalvedChromaBackRow<Sample, 1, true>;
    k.halvedChromaBack[1][0] = HalvedChromaBackRow<Sample, 2, false>;
    k.halvedChromaBack[1][1] = HalvedChromaBackRow<Sample, 2, true>;
    return k;
}

}  // namespace
}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_X86_CONVERT_VECTOR_H
