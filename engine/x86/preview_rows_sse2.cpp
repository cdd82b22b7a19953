// The edge preview kernel in SSE2, 8 pixels at a time. Compiled with -msse2.
#include "lanes_sse2.h"
#include "preview_shell.h"
#include "vector_rows.h"

namespace morvinta::engine {

void PreviewRowsSse2(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                     int32_t firstRow, int32_t lastRow, const PassParams& params) {
    VectorRows<PreviewShell<Sse2Lanes>>(source, destination, stride, width, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
