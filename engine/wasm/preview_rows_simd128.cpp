// The edge preview kernel in WebAssembly SIMD128, 8 pixels at a time.
// Compiled with -msimd128, for WebAssembly only.
#include "lanes_simd128.h"
#include "level_kernels.h"
#include "vector_rows.h"

namespace morvinta::engine {
namespace {

template <int K>
void PaintSimd128Register(YcPixel* out, v128_t edge) {
    StoreSimd128Register<K>(out, wasm_v128_and(Simd128SpreadToPixels<K>(edge), Simd128AtYWords<K>(4096)));
}

struct Simd128Preview {
    static constexpr int32_t kBlockPixels = kSimd128BlockPixels;
    static constexpr RowsKernel kScalar = PreviewRowsScalar;

    using Constants = Simd128EdgeConstants;

    static Constants MakeConstants(const PassParams& p) { return MakeSimd128EdgeConstants(p); }

    static void BorderPixels(const BandRows& rows, int32_t width) {
        rows.out[0] = YcPixel{0, 0, 0};
        rows.out[width - 1] = YcPixel{0, 0, 0};
    }

    __attribute__((always_inline)) static void Block(const BandRows& rows, int32_t x, const Constants& k) {
        const v128_t edge = Simd128EdgeLanes(rows, x, k);
        YcPixel* const out = rows.out + x;
        PaintSimd128Register<0>(out, edge);
        PaintSimd128Register<1>(out, edge);
        PaintSimd128Register<2>(out, edge);
    }
};

}  // namespace

void PreviewRowsSimd128(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                        int32_t firstRow, int32_t lastRow, const PassParams& params) {
    VectorRows<Simd128Preview>(source, destination, stride, width, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
