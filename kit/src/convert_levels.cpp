// The conversion kernels of each level: the scalar table, with a level's
// vector kernels put over the entries they speed up.
#include "convert_levels.h"

#if defined(MORVINTA_KIT_X86_CONVERSIONS)
#include "x86/convert_x86.h"
#endif
#if defined(MORVINTA_WASM_LEVELS)
#include "convert_internal.h"
#endif

namespace morvinta::kit {

namespace {

#if defined(MORVINTA_KIT_X86_CONVERSIONS)
// Which directions of a sample size a level takes from its vector kernels.
struct Use {
    bool toYc;
    bool back;
};

void PutOver(YuvKernels& k, const VectorYuvKernels& v, Use use) {
    if (use.toYc) {
        k.monoToYc = v.monoToYc;
        k.toYc[0][0] = v.toYc;
        k.toYc[1][0] = v.halvedToYc;
        k.toYc[1][1] = v.semiToYc;
    }
    if (!use.back) return;
    for (int compare = 0; compare < 2; ++compare) {
        k.lumaBack[compare] = v.lumaBack[compare];
        k.chromaBack[0][0][0][compare] = v.chromaBack[compare];
        k.chromaBack[1][0][0][compare] = v.halvedChromaBack[0][compare];
        k.chromaBack[1][0][1][compare] = v.halvedChromaBack[1][compare];
    }
}

// Built before main from data alone: this file has no instruction-set flags,
// and the vector kernels run only once a caller has chosen their level.
ConversionKernels With(const VectorYuvKernels (&vector)[2], Use bytes, Use words) {
    ConversionKernels k = ScalarConversionKernels();
    PutOver(k.yuv[0], vector[0], bytes);
    PutOver(k.yuv[1], vector[1], words);
    return k;
}

constexpr Use kAll{true, true};

// 16-bit samples have no closed form into YC, so the vector kernels look
// them up: one at a time in SSE2 and by gathers in AVX2. Both make the way
// into YC slower than the scalar table walk (the conversion benchmark prints
// the figures), so that stays scalar.
const ConversionKernels kSse2 = With(kSse2YuvKernels, kAll, Use{false, true});
const ConversionKernels kAvx2 = With(kAvx2YuvKernels, kAll, Use{false, true});
const ConversionKernels kEverySse2 = With(kSse2YuvKernels, kAll, kAll);
const ConversionKernels kEveryAvx2 = With(kAvx2YuvKernels, kAll, kAll);
#endif

}  // namespace

namespace {

// `every`: the vector kernels for 16-bit samples into YC as well.
const ConversionKernels& AtLevel(const engine::KernelLevel& level, bool every) {
#if defined(MORVINTA_KIT_X86_CONVERSIONS)
    if (level.id == engine::LevelId::Sse2) return every ? kEverySse2 : kSse2;
    if (level.id == engine::LevelId::Avx2) return every ? kEveryAvx2 : kAvx2;
#elif defined(MORVINTA_WASM_LEVELS)
    (void)every;
    if (level.id == engine::LevelId::Simd128) return Simd128ConversionKernels();
#else
    (void)level, (void)every;
#endif
    return ScalarConversionKernels();
}

}  // namespace

const ConversionKernels& ConversionKernelsAt(const engine::KernelLevel& level) { return AtLevel(level, false); }

const ConversionKernels& EveryConversionKernelAt(const engine::KernelLevel& level) { return AtLevel(level, true); }

}  // namespace morvinta::kit
