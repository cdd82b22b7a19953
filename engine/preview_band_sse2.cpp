// The edge preview worker in SSE2, 8 pixels at a time. Compiled with -msse2.
#include <cstring>

#include "band_params.h"
#include "band_walk.h"
#include "lanes_sse2.h"
#include "narrow_rows.h"
#include "simd_workers.h"

namespace {

// Draws the edge picture of a band with 8 pixels per step, held as 24 words in three registers.
// The worker prepares the constants, then WalkBand hands rows to one of two callbacks: a clear to
// zero or PreviewRow. Within a row the border pixels are set first and the blocks stay between
// them, so the two never overwrite each other.
struct PreviewConstants {
    BandParams params;
    Sse2EdgeConstants edge;
};

template <int K>
void PaintSse2Register(YcPixel* out, __m128i edge) {
    StoreSse2Register<K>(out, _mm_and_si128(Sse2SpreadToPixels<K>(edge), Sse2AtYWords<K>(4096)));
}

__attribute__((always_inline)) inline void PreviewBlock(const BandRows& rows, int32_t x, const PreviewConstants& k) {
    const __m128i edge = Sse2EdgeLanes(rows, x, k.edge);
    YcPixel* const out = rows.out + x;
    // Both branches store the same pixels for a block without edges; this one merely skips the
    // spreading and masking.
    if (Sse2NoneSet(edge)) {
        StoreSse2Register<0>(out, _mm_setzero_si128());
        StoreSse2Register<1>(out, _mm_setzero_si128());
        StoreSse2Register<2>(out, _mm_setzero_si128());
    } else {
        PaintSse2Register<0>(out, edge);
        PaintSse2Register<1>(out, edge);
        PaintSse2Register<2>(out, edge);
    }
}

// The last block overlaps the one before rather than reading past the row.
void PreviewRow(const BandRows& rows, int32_t width, const PreviewConstants& k) {
    rows.out[0] = YcPixel{0, 0, 0};
    if (width < 2) return;
    rows.out[width - 1] = YcPixel{0, 0, 0};
    const int32_t end = width - 1;
    // A block placed at end - 8 would start before pixel 1 if fewer than 8 interior pixels
    // existed, overwriting the left border.
    if (end - 1 < kSse2BlockPixels) {
        PreviewPixelsOneByOne(rows, 1, end, k.params);
        return;
    }
    int32_t x = 1;
    for (; x + kSse2BlockPixels <= end; x += kSse2BlockPixels) PreviewBlock(rows, x, k);
    // At width 30, blocks start at 1, 9 and 17, leaving 25 to 28; this one starts at 21 and
    // rewrites 21 to 24 with equal values.
    if (x < end) PreviewBlock(rows, end - kSse2BlockPixels, k);
}

}  // namespace

int32_t MORVINTA_CDECL PreviewBandSse2(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame) {
    const int32_t width = frame->width;
    const PreviewConstants k{ReadBandParams(handle), MakeSse2EdgeConstants(ReadBandParams(handle))};
    WalkBand(
        index, count, *frame,
        [width](const YcPixel*, YcPixel* out) { std::memset(out, 0, static_cast<size_t>(width) * sizeof(YcPixel)); },
        [width, &k](const BandRows& rows) { PreviewRow(rows, width, k); });
    return 1;
}
