// The smoothing kernel in AVX2, 16 pixels at a time. Compiled with -mavx2.
#include "lanes_avx2.h"
#include "smooth_shell.h"
#include "vector_rows.h"

namespace morvinta::engine {

void SmoothRowsAvx2(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width, int32_t firstRow,
                    int32_t lastRow, const PassParams& params) {
    VectorRows<SmoothShell<Avx2Lanes>>(source, destination, stride, width, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
