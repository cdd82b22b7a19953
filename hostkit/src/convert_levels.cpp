// The conversion kernels of each level: the scalar table, with a level's
// vector kernels put over the entries they speed up.
#include "morvinta/kit/convert_kernels.h"

#if defined(MORVINTA_KIT_X86_CONVERSIONS)
#include "x86/convert_x86.h"
#endif

namespace morvinta::kit {

namespace {

#if defined(MORVINTA_KIT_X86_CONVERSIONS)
void PutOver(YuvKernels& k, const VectorYuvKernels& v) {
    k.monoToYc = v.monoToYc;
    k.toYc[0][0] = v.toYc;
    k.toYc[1][0] = v.halvedToYc;
    k.toYc[1][1] = v.semiToYc;
    for (int compare = 0; compare < 2; ++compare) {
        k.lumaBack[compare] = v.lumaBack[compare];
        k.chromaBack[0][0][0][compare] = v.chromaBack[compare];
        k.chromaBack[1][0][0][compare] = v.halvedChromaBack[0][compare];
        k.chromaBack[1][0][1][compare] = v.halvedChromaBack[1][compare];
    }
}

// Built before main from data alone: this file has no instruction-set flags,
// and the vector kernels run only once a caller has chosen their level.
ConversionKernels WithVectorKernels(const VectorYuvKernels (&vector)[2]) {
    ConversionKernels k = ScalarConversionKernels();
    PutOver(k.yuv[0], vector[0]);
    PutOver(k.yuv[1], vector[1]);
    return k;
}

const ConversionKernels kSse2 = WithVectorKernels(kSse2YuvKernels);
const ConversionKernels kAvx2 = WithVectorKernels(kAvx2YuvKernels);
#endif

}  // namespace

const ConversionKernels& ConversionKernelsAt(CpuLevel level) {
#if defined(MORVINTA_KIT_X86_CONVERSIONS)
    switch (level) {
        case CpuLevel::Sse2:
            return kSse2;
        case CpuLevel::Avx2:
            return kAvx2;
        default:
            break;
    }
#else
    (void)level;
#endif
    return ScalarConversionKernels();
}

}  // namespace morvinta::kit
