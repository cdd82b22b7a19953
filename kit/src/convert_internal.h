// What the converter shares with the scalar kernels.
#ifndef MORVINTA_KIT_CONVERT_INTERNAL_H
#define MORVINTA_KIT_CONVERT_INTERNAL_H

#include <cstdint>

#include "morvinta/kit/convert_kernels.h"

namespace morvinta::kit {

// The chroma sample for the mean of 2^log2Count values summing to `sum`,
// exactly as the kernels compute it.
int32_t ChromaSampleFromSum(const YuvTables& tables, int64_t sum, int32_t log2Count);

#if defined(MORVINTA_WASM_LEVELS)
// The SIMD128 level's table (src/wasm/), built for WebAssembly only.
const ConversionKernels& Simd128ConversionKernels();
#endif

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_CONVERT_INTERNAL_H
