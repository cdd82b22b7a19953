// The edge preview worker in WebAssembly SIMD128, 8 pixels at a time.
// Compiled with -msimd128, for WebAssembly only.
#include <cstring>

#include "band_params.h"
#include "band_walk.h"
#include "lanes_simd128.h"
#include "narrow_rows.h"
#include "simd_workers.h"

namespace {

// Turns the edge test of a band into black and 4096 luma, a block of 8 pixels filling three
// registers of 8 words. WalkBand calls back either to clear a row or to run PreviewRow, which
// picks between blocks and the pixel loop by width. Both paths draw on one set of parameters, read
// once per call, so they test against the same thresholds.
struct PreviewConstants {
    BandParams params;
    Simd128EdgeConstants edge;
};

template <int K>
void PaintSimd128Register(YcPixel* out, v128_t edge) {
    StoreSimd128Register<K>(out, wasm_v128_and(Simd128SpreadToPixels<K>(edge), Simd128AtYWords<K>(4096)));
}

// There is no separate path for a block without edges: an all-zero mask makes each AND zero, which
// already is black.
__attribute__((always_inline)) inline void PreviewBlock(const BandRows& rows, int32_t x, const PreviewConstants& k) {
    const v128_t edge = Simd128EdgeLanes(rows, x, k.edge);
    YcPixel* const out = rows.out + x;
    PaintSimd128Register<0>(out, edge);
    PaintSimd128Register<1>(out, edge);
    PaintSimd128Register<2>(out, edge);
}

// The last block overlaps the one before rather than reading past the row.
void PreviewRow(const BandRows& rows, int32_t width, const PreviewConstants& k) {
    rows.out[0] = YcPixel{0, 0, 0};
    if (width < 2) return;
    rows.out[width - 1] = YcPixel{0, 0, 0};
    const int32_t end = width - 1;
    // Eight interior pixels are the least a block can take without touching the border pixels, so
    // width 10 uses one block and width 9 the pixel loop.
    if (end - 1 < kSimd128BlockPixels) {
        PreviewPixelsOneByOne(rows, 1, end, k.params);
        return;
    }
    int32_t x = 1;
    for (; x + kSimd128BlockPixels <= end; x += kSimd128BlockPixels) PreviewBlock(rows, x, k);
    // At width 21, blocks start at 1 and 9; this one starts at 12 and ends at pixel 19, the last
    // interior one.
    if (x < end) PreviewBlock(rows, end - kSimd128BlockPixels, k);
}

}  // namespace

int32_t MORVINTA_CDECL PreviewBandSimd128(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame) {
    const int32_t width = frame->width;
    const BandParams params = ReadBandParams(handle);
    const PreviewConstants k{params, MakeSimd128EdgeConstants(params)};
    WalkBand(
        index, count, *frame,
        [width](const YcPixel*, YcPixel* out) { std::memset(out, 0, static_cast<size_t>(width) * sizeof(YcPixel)); },
        [width, &k](const BandRows& rows) { PreviewRow(rows, width, k); });
    return 1;
}
