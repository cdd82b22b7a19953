// The smoothing kernel in SSE2, 8 pixels at a time. Compiled with -msse2.
#include "lanes_sse2.h"
#include "level_kernels.h"
#include "vector_rows.h"

namespace morvinta::engine {
namespace {

// Kept out of line: few blocks hold an edge pixel, and the blend's registers
// would crowd the copy path. It reloads what it needs from the cache.
__attribute__((noinline)) void BlendBlock(const BandRows& rows, int32_t x, __m128i edge,
                                          const Sse2BlendConstants& k) {
    BlendSse2Register<0>(rows, x, edge, k);
    BlendSse2Register<1>(rows, x, edge, k);
    BlendSse2Register<2>(rows, x, edge, k);
}

struct Sse2Smooth {
    static constexpr int32_t kBlockPixels = kSse2BlockPixels;
    static constexpr RowsKernel kScalar = SmoothRowsScalar;

    struct Constants {
        Sse2EdgeConstants edge;
        Sse2BlendConstants blend;
    };

    static Constants MakeConstants(const PassParams& p) {
        return Constants{MakeSse2EdgeConstants(p), MakeSse2BlendConstants(p.strength)};
    }

    static void BorderPixels(const BandRows& rows, int32_t width) {
        rows.out[0] = rows.row[0];
        rows.out[width - 1] = rows.row[width - 1];
    }

    // A block without an edge pixel, by far the most common kind, is copied
    // as it is.
    __attribute__((always_inline)) static void Block(const BandRows& rows, int32_t x, const Constants& k) {
        const __m128i edge = Sse2EdgeLanes(rows, x, k.edge);
        if (Sse2NoneSet(edge)) {
            CopySse2Block(rows.row + x, rows.out + x);
        } else {
            BlendBlock(rows, x, edge, k.blend);
        }
    }
};

}  // namespace

void SmoothRowsSse2(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width, int32_t firstRow,
                    int32_t lastRow, const PassParams& params) {
    VectorRows<Sse2Smooth>(source, destination, stride, width, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
