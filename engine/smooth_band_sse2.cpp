// The smoothing worker in SSE2, 8 pixels at a time. Compiled with -msse2.
#include <cstring>

#include "band_params.h"
#include "band_walk.h"
#include "lanes_sse2.h"
#include "narrow_rows.h"
#include "simd_workers.h"

namespace {

struct SmoothConstants {
    BandParams params;
    Sse2EdgeConstants edge;
    Sse2BlendConstants blend;
};

// Kept out of line: few blocks hold an edge pixel, and the blend's registers
// would crowd the copy path. It reloads what it needs from the cache.
__attribute__((noinline)) void BlendBlock(const BandRows& rows, int32_t x, __m128i edge,
                                          const Sse2BlendConstants& k) {
    BlendSse2Register<0>(rows, x, edge, k);
    BlendSse2Register<1>(rows, x, edge, k);
    BlendSse2Register<2>(rows, x, edge, k);
}

// Pixels x to x + 15 of one interior row. A block without an edge pixel, by
// far the most common kind, is copied as it is.
__attribute__((always_inline)) inline void SmoothBlock(const BandRows& rows, int32_t x, const SmoothConstants& k) {
    const __m128i edge = Sse2EdgeLanes(rows, x, k.edge);
    if (Sse2NoneSet(edge)) {
        CopySse2Block(rows.row + x, rows.out + x);
    } else {
        BlendBlock(rows, x, edge, k.blend);
    }
}

// The last block overlaps the one before rather than reading past the row;
// its pixels come out the same either time.
void SmoothRow(const BandRows& rows, int32_t width, const SmoothConstants& k) {
    rows.out[0] = rows.row[0];
    if (width < 2) return;
    rows.out[width - 1] = rows.row[width - 1];
    const int32_t end = width - 1;
    if (end - 1 < kSse2BlockPixels) {
        SmoothPixelsOneByOne(rows, 1, end, k.params);
        return;
    }
    int32_t x = 1;
    for (; x + kSse2BlockPixels <= end; x += kSse2BlockPixels) SmoothBlock(rows, x, k);
    if (x < end) SmoothBlock(rows, end - kSse2BlockPixels, k);
}

}  // namespace

int32_t MORVINTA_CDECL SmoothBandSse2(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame) {
    const int32_t width = frame->width;
    const BandParams params = ReadBandParams(handle);
    const SmoothConstants k{params, MakeSse2EdgeConstants(params), MakeSse2BlendConstants(params.strength)};
    WalkBand(
        index, count, *frame,
        [width](const YcPixel* source, YcPixel* out) {
            std::memcpy(out, source, static_cast<size_t>(width) * sizeof(YcPixel));
        },
        [width, &k](const BandRows& rows) { SmoothRow(rows, width, k); });
    return 1;
}
