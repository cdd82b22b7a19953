// The kernels of every level in this build, each a RowsKernel (see
// morvinta/kernel_levels.h). The vector kernels live in files of their own,
// compiled with their own instruction-set flags, and may only run on a CPU
// that has their level's features. Each must match the scalar kernel of its
// operation bit for bit.
#ifndef MORVINTA_ENGINE_LEVEL_KERNELS_H
#define MORVINTA_ENGINE_LEVEL_KERNELS_H

#include <cstdint>

#include "morvinta/kernel_levels.h"

namespace morvinta::engine {

#define MORVINTA_ROWS_KERNEL(name)                                                                          \
    void name(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width, int32_t firstRow, \
              int32_t lastRow, const PassParams& params)

MORVINTA_ROWS_KERNEL(SmoothRowsScalar);
MORVINTA_ROWS_KERNEL(PreviewRowsScalar);

// Built only where engine/CMakeLists.txt finds an x86 target.
#if defined(MORVINTA_X86_LEVELS)
MORVINTA_ROWS_KERNEL(SmoothRowsSse2);
MORVINTA_ROWS_KERNEL(PreviewRowsSse2);
MORVINTA_ROWS_KERNEL(SmoothRowsAvx2);
MORVINTA_ROWS_KERNEL(PreviewRowsAvx2);
void ReconstructRowsSse2(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width, int32_t height,
                         int32_t firstRow, int32_t lastRow, const ReconstructParams& params);
void ReconstructRowsAvx2(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width, int32_t height,
                         int32_t firstRow, int32_t lastRow, const ReconstructParams& params);
#endif

// Built only for WebAssembly.
#if defined(MORVINTA_WASM_LEVELS)
MORVINTA_ROWS_KERNEL(SmoothRowsSimd128);
MORVINTA_ROWS_KERNEL(PreviewRowsSimd128);
void ReconstructRowsSimd128(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                            int32_t height, int32_t firstRow, int32_t lastRow, const ReconstructParams& params);
#endif

#undef MORVINTA_ROWS_KERNEL

}  // namespace morvinta::engine

#endif  // MORVINTA_ENGINE_LEVEL_KERNELS_H
