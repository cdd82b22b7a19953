// The edge preview kernel in WebAssembly SIMD128, 8 pixels at a time.
// Compiled with -msimd128, for WebAssembly only.
#include "lanes_simd128.h"
#include "preview_shell.h"
#include "vector_rows.h"

namespace morvinta::engine {

void PreviewRowsSimd128(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                        int32_t firstRow, int32_t lastRow, const PassParams& params) {
    VectorRows<PreviewShell<Simd128Lanes>>(source, destination, stride, width, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
