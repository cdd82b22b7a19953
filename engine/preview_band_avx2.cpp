// The edge preview worker in AVX2, 16 pixels at a time. Compiled with -mavx2.
#include <cstring>

#include "band_params.h"
#include "band_walk.h"
#include "lanes_avx2.h"
#include "narrow_rows.h"
#include "simd_workers.h"

namespace {

// Paints a band's edge picture into the output rows in blocks of three registers, since 16 pixels
// of three words fill 48 words. WalkBand drives the worker through two callbacks, one that clears
// a row and one that runs PreviewRow. The constants are built once per call and shared by its
// rows, with the plain parameters kept beside them for rows too narrow for a block.
struct PreviewConstants {
    BandParams params;
    Avx2EdgeConstants edge;
};

// Ones in the mask keep 4096 at a Y word; Cb and Cr are zero in the constant, so they come out 0
// either way.
template <int K>
void PaintAvx2Register(YcPixel* out, __m256i edge) {
    StoreAvx2Register<K>(out, _mm256_and_si256(Avx2SpreadToPixels<K>(edge), Avx2AtYWords<K>(4096)));
}

__attribute__((always_inline)) inline void PreviewBlock(const BandRows& rows, int32_t x, const PreviewConstants& k) {
    const __m256i edge = Avx2EdgeLanes(rows, x, k.edge);
    YcPixel* const out = rows.out + x;
    if (Avx2NoneSet(edge)) {
        StoreAvx2Register<0>(out, _mm256_setzero_si256());
        StoreAvx2Register<1>(out, _mm256_setzero_si256());
        StoreAvx2Register<2>(out, _mm256_setzero_si256());
    } else {
        PaintAvx2Register<0>(out, edge);
        PaintAvx2Register<1>(out, edge);
        PaintAvx2Register<2>(out, edge);
    }
}

// The last block overlaps the one before rather than reading past the row.
void PreviewRow(const BandRows& rows, int32_t width, const PreviewConstants& k) {
    rows.out[0] = YcPixel{0, 0, 0};
    if (width < 2) return;
    rows.out[width - 1] = YcPixel{0, 0, 0};
    const int32_t end = width - 1;
    // There are end - 1 interior pixels: width 18 gives 16 and fills one block, width 17 gives 15
    // and goes pixel by pixel.
    if (end - 1 < kAvx2BlockPixels) {
        PreviewPixelsOneByOne(rows, 1, end, k.params);
        return;
    }
    int32_t x = 1;
    for (; x + kAvx2BlockPixels <= end; x += kAvx2BlockPixels) PreviewBlock(rows, x, k);
    // At width 40, blocks start at 1 and 17, then this one at 23 writes pixels 23 to 32 again.
    if (x < end) PreviewBlock(rows, end - kAvx2BlockPixels, k);
}

}  // namespace

int32_t MORVINTA_CDECL PreviewBandAvx2(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame) {
    const int32_t width = frame->width;
    const PreviewConstants k{ReadBandParams(handle), MakeAvx2EdgeConstants(ReadBandParams(handle))};
    WalkBand(
        index, count, *frame,
        [width](const YcPixel*, YcPixel* out) { std::memset(out, 0, static_cast<size_t>(width) * sizeof(YcPixel)); },
        [width, &k](const BandRows& rows) { PreviewRow(rows, width, k); });
    return 1;
}
