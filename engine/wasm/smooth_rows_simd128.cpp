// The smoothing kernel in WebAssembly SIMD128, 8 pixels at a time. Compiled
// with -msimd128, for WebAssembly only.
#include "lanes_simd128.h"
#include "level_kernels.h"
#include "vector_rows.h"

namespace morvinta::engine {
namespace {

struct Simd128Smooth {
    static constexpr int32_t kBlockPixels = kSimd128BlockPixels;
    static constexpr RowsKernel kScalar = SmoothRowsScalar;

    struct Constants {
        Simd128EdgeConstants edge;
        Simd128BlendConstants blend;
    };

    static Constants MakeConstants(const PassParams& p) {
        return Constants{MakeSimd128EdgeConstants(p), MakeSimd128BlendConstants(p.strength)};
    }

    static void BorderPixels(const BandRows& rows, int32_t width) {
        rows.out[0] = rows.row[0];
        rows.out[width - 1] = rows.row[width - 1];
    }

    // A block without an edge pixel, by far the most common kind, is copied
    // as it is.
    __attribute__((always_inline)) static void Block(const BandRows& rows, int32_t x, const Constants& k) {
        const v128_t edge = Simd128EdgeLanes(rows, x, k.edge);
        if (!wasm_v128_any_true(edge)) {
            CopySimd128Block(rows.row + x, rows.out + x);
            return;
        }
        BlendSimd128Register<0>(rows, x, edge, k.blend);
        BlendSimd128Register<1>(rows, x, edge, k.blend);
        BlendSimd128Register<2>(rows, x, edge, k.blend);
    }
};

}  // namespace

void SmoothRowsSimd128(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width, int32_t firstRow,
                       int32_t lastRow, const PassParams& params) {
    VectorRows<Simd128Smooth>(source, destination, stride, width, firstRow, lastRow, params);
}

}  // namespace morvinta::engine
