// The edge preview kernel in AVX2, 16 pixels at a time. Compiled with -mavx2.
#include "lanes_avx2.h"
#include "level_kernels.h"
#include "vector_rows.h"

namespace morvinta::engine {
namespace {

// Draws the edge map: pixels that pass the edge test get Y 4096 with Cb and Cr 0, and the others
// become all zero. VectorRows is instantiated with Avx2Preview, whose Block turns one block's edge
// mask into three registers of output, while BorderPixels covers the two row ends.
template <int K>
void PaintAvx2Register(YcPixel* out, __m256i edge) {
    StoreAvx2Register<K>(out, _mm256_and_si256(Avx2SpreadToPixels<K>(edge), Avx2AtYWords<K>(4096)));
}

struct Avx2Preview {
    static constexpr int32_t kBlockPixels = kAvx2BlockPixels;
    static constexpr RowsKernel kScalar = PreviewRowsScalar;

    using Constants = Avx2EdgeConstants;

    static Constants MakeConstants(const PassParams& p) { return MakeAvx2EdgeConstants(p); }

    // The edge test needs a left and a right neighbour, which the row ends lack, so they count as
    // no edge.
    static void BorderPixels(const BandRows& rows, int32_t width) {
        rows.out[0] = YcPixel{0, 0, 0};
        rows.out[width - 1] = YcPixel{0, 0, 0};
    }

    __attribute__((always_inline)) static void Block(const BandRows& rows, int32_t x, const Constants& k) {
        const __m256i edge = Avx2EdgeLanes(rows, x, k);
        YcPixel* const out = rows.out + x;
        // Painting with an empty mask would store the same zeros; this branch spares the
        // spreading.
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
};

}  // namespace

void PreviewRowsAvx2(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                     int32_t firstRow, int32_t lastRow, const PassParams& params) {
    VectorRows<Avx2Preview>(source, destination, stride, width, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
