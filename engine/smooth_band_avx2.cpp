// The smoothing worker in AVX2, 16 pixels at a time. Compiled with -mavx2.
#include <cstring>

#include "band_params.h"
#include "band_walk.h"
#include "lanes_avx2.h"
#include "narrow_rows.h"
#include "simd_workers.h"

namespace {

struct SmoothConstants {
    BandParams params;
    Avx2EdgeConstants edge;
    Avx2BlendConstants blend;
};

// Pixels x to x + 15 of one interior row. A block without an edge pixel, by
// far the most common kind, is stored as it was loaded.
void SmoothBlock(const BandRows& rows, int32_t x, const SmoothConstants& k) {
    const Avx2Block c = LoadAvx2Block(rows.row + x);
    const Avx2Block l = LoadAvx2Block(rows.row + x - 1);
    const Avx2Block r = LoadAvx2Block(rows.row + x + 1);
    const Avx2Block u = LoadAvx2Block(rows.above + x);
    const Avx2Block d = LoadAvx2Block(rows.below + x);
    const __m256i edge = Avx2EdgeLanes(l, r, u, d, c, k.edge);
    if (Avx2NoneSet(edge)) {
        StoreAvx2Block(rows.out + x, c);
        return;
    }
    const Avx2Block chosen = Avx2SpreadToPixels(edge);
    Avx2Block out;
    for (int32_t i = 0; i < 3; ++i) {
        const __m256i blended =
            Avx2BlendWords(c.reg[i], l.reg[i], r.reg[i], u.reg[i], d.reg[i], Avx2AtYWords(i, 1), k.blend);
        out.reg[i] = _mm256_blendv_epi8(c.reg[i], blended, chosen.reg[i]);
    }
    StoreAvx2Block(rows.out + x, out);
}

// The last block overlaps the one before rather than reading past the row;
// its pixels come out the same either time.
void SmoothRow(const BandRows& rows, int32_t width, const SmoothConstants& k) {
    rows.out[0] = rows.row[0];
    if (width < 2) return;
    rows.out[width - 1] = rows.row[width - 1];
    const int32_t end = width - 1;
    if (end - 1 < kAvx2BlockPixels) {
        SmoothPixelsOneByOne(rows, 1, end, k.params);
        return;
    }
    int32_t x = 1;
    for (; x + kAvx2BlockPixels <= end; x += kAvx2BlockPixels) SmoothBlock(rows, x, k);
    if (x < end) SmoothBlock(rows, end - kAvx2BlockPixels, k);
}

}  // namespace

int32_t MORVINTA_CDECL SmoothBandAvx2(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame) {
    const int32_t width = frame->width;
    const BandParams params = ReadBandParams(handle);
    const SmoothConstants k{params, MakeAvx2EdgeConstants(params), MakeAvx2BlendConstants(params.strength)};
    WalkBand(
        index, count, *frame,
        [width](const YcPixel* source, YcPixel* out) {
            std::memcpy(out, source, static_cast<size_t>(width) * sizeof(YcPixel));
        },
        [width, &k](const BandRows& rows) { SmoothRow(rows, width, k); });
    return 1;
}
