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

// Pixels x to x + 15 of one interior row. A block without an edge pixel, by
// far the most common kind, is stored as it was loaded.
void SmoothBlock(const BandRows& rows, int32_t x, const SmoothConstants& k) {
    const Sse2Block c = LoadSse2Block(rows.row + x);
    const Sse2Block l = LoadSse2Block(rows.row + x - 1);
    const Sse2Block r = LoadSse2Block(rows.row + x + 1);
    const Sse2Block u = LoadSse2Block(rows.above + x);
    const Sse2Block d = LoadSse2Block(rows.below + x);
    const __m128i edge = Sse2EdgeLanes(l, r, u, d, c, k.edge);
    if (Sse2NoneSet(edge)) {
        StoreSse2Block(rows.out + x, c);
        return;
    }
    const Sse2Block chosen = Sse2SpreadToPixels(edge);
    Sse2Block out;
    for (int32_t i = 0; i < 3; ++i) {
        const __m128i blended =
            Sse2BlendWords(c.reg[i], l.reg[i], r.reg[i], u.reg[i], d.reg[i], Sse2AtYWords(i, 1), k.blend);
        out.reg[i] = Sse2Select(chosen.reg[i], blended, c.reg[i]);
    }
    StoreSse2Block(rows.out + x, out);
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
