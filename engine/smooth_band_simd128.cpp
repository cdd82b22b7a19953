// The smoothing worker in WebAssembly SIMD128, 8 pixels at a time. Compiled
// with -msimd128, for WebAssembly only.
#include <cstring>

#include "band_params.h"
#include "band_walk.h"
#include "lanes_simd128.h"
#include "narrow_rows.h"
#include "simd_workers.h"

namespace {

struct SmoothConstants {
    BandParams params;
    Simd128EdgeConstants edge;
    Simd128BlendConstants blend;
};

// Pixels x to x + 7 of one interior row. A block without an edge pixel, by
// far the most common kind, is copied as it is.
__attribute__((always_inline)) inline void SmoothBlock(const BandRows& rows, int32_t x, const SmoothConstants& k) {
    const v128_t edge = Simd128EdgeLanes(rows, x, k.edge);
    if (!wasm_v128_any_true(edge)) {
        CopySimd128Block(rows.row + x, rows.out + x);
        return;
    }
    BlendSimd128Register<0>(rows, x, edge, k.blend);
    BlendSimd128Register<1>(rows, x, edge, k.blend);
    BlendSimd128Register<2>(rows, x, edge, k.blend);
}

// The last block overlaps the one before rather than reading past the row;
// its pixels come out the same either time.
void SmoothRow(const BandRows& rows, int32_t width, const SmoothConstants& k) {
    rows.out[0] = rows.row[0];
    if (width < 2) return;
    rows.out[width - 1] = rows.row[width - 1];
    const int32_t end = width - 1;
    if (end - 1 < kSimd128BlockPixels) {
        SmoothPixelsOneByOne(rows, 1, end, k.params);
        return;
    }
    int32_t x = 1;
    for (; x + kSimd128BlockPixels <= end; x += kSimd128BlockPixels) SmoothBlock(rows, x, k);
    if (x < end) SmoothBlock(rows, end - kSimd128BlockPixels, k);
}

}  // namespace

int32_t MORVINTA_CDECL SmoothBandSimd128(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame) {
    const int32_t width = frame->width;
    const BandParams params = ReadBandParams(handle);
    const SmoothConstants k{params, MakeSimd128EdgeConstants(params), MakeSimd128BlendConstants(params.strength)};
    WalkBand(
        index, count, *frame,
        [width](const YcPixel* source, YcPixel* out) {
            std::memcpy(out, source, static_cast<size_t>(width) * sizeof(YcPixel));
        },
        [width, &k](const BandRows& rows) { SmoothRow(rows, width, k); });
    return 1;
}
