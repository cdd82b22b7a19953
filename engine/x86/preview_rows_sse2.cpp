// The edge preview kernel in SSE2, 8 pixels at a time. Compiled with -msse2.
#include "lanes_sse2.h"
#include "level_kernels.h"
#include "vector_rows.h"

namespace morvinta::engine {
namespace {

template <int K>
void PaintSse2Register(YcPixel* out, __m128i edge) {
    StoreSse2Register<K>(out, _mm_and_si128(Sse2SpreadToPixels<K>(edge), Sse2AtYWords<K>(4096)));
}

struct Sse2Preview {
    static constexpr int32_t kBlockPixels = kSse2BlockPixels;
    static constexpr RowsKernel kScalar = PreviewRowsScalar;

    using Constants = Sse2EdgeConstants;

    static Constants MakeConstants(const PassParams& p) { return MakeSse2EdgeConstants(p); }

    static void BorderPixels(const BandRows& rows, int32_t width) {
        rows.out[0] = YcPixel{0, 0, 0};
        rows.out[width - 1] = YcPixel{0, 0, 0};
    }

    __attribute__((always_inline)) static void Block(const BandRows& rows, int32_t x, const Constants& k) {
        const __m128i edge = Sse2EdgeLanes(rows, x, k);
        YcPixel* const out = rows.out + x;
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
};

}  // namespace

void PreviewRowsSse2(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                     int32_t firstRow, int32_t lastRow, const PassParams& params) {
    VectorRows<Sse2Preview>(source, destination, stride, width, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
