// The edge preview operation for VectorRows, written once for every
// instruction set: Y 4096 (Cb and Cr 0) where the edge test holds, black
// elsewhere and at the border pixels, as in the scalar kernel.
//
// `Lanes` names, for one instruction set (each lanes_*.h has such a struct):
//   Register                               a vector register
//   kBlockPixels                           pixels per block
//   EdgeConstants, MakeEdgeConstants(p)    what the edge test needs
//   EdgeLanes(rows, x, k)                  the edge test of the block at x
//   NoneSet(lanes)                         true when no pixel of the block is an edge pixel
//   StoreRegister<K>(first, value)         register K (0 to 2) of the block at `first` written
//   SpreadToPixels<K>(lanes)               the edge test's lanes spread over register K's words
//   AtYWords<K>(v)                         v at the Y words of register K, 0 elsewhere
//   Zero(), And(a, b)
#ifndef MORVINTA_ENGINE_PREVIEW_SHELL_H
#define MORVINTA_ENGINE_PREVIEW_SHELL_H

#include <cstdint>

#include "band_rows.h"
#include "level_kernels.h"
#include "morvinta/kernel_levels.h"

namespace morvinta::engine {
// Internal linkage, for the reason given in band_rows.h: every instruction
// set's instance is compiled with that set's flags.
namespace {

template <typename Lanes, int K>
void PaintRegister(YcPixel* out, typename Lanes::Register edge) {
    Lanes::template StoreRegister<K>(
        out, Lanes::And(Lanes::template SpreadToPixels<K>(edge), Lanes::template AtYWords<K>(4096)));
}

template <typename Lanes>
struct PreviewShell {
    static constexpr int32_t kBlockPixels = Lanes::kBlockPixels;
    static constexpr RowsKernel kScalar = PreviewRowsScalar;

    using Constants = typename Lanes::EdgeConstants;

    static Constants MakeConstants(const PassParams& p) { return Lanes::MakeEdgeConstants(p); }

    static void BorderPixels(const BandRows& rows, int32_t width) {
        rows.out[0] = YcPixel{0, 0, 0};
        rows.out[width - 1] = YcPixel{0, 0, 0};
    }

    // A block without an edge pixel, the most common kind, is written black
    // without spreading its lanes.
    __attribute__((always_inline)) static void Block(const BandRows& rows, int32_t x, const Constants& k) {
        const typename Lanes::Register edge = Lanes::EdgeLanes(rows, x, k);
        YcPixel* const out = rows.out + x;
        if (Lanes::NoneSet(edge)) {
            Lanes::template StoreRegister<0>(out, Lanes::Zero());
            Lanes::template StoreRegister<1>(out, Lanes::Zero());
            Lanes::template StoreRegister<2>(out, Lanes::Zero());
        } else {
            PaintRegister<Lanes, 0>(out, edge);
            PaintRegister<Lanes, 1>(out, edge);
            PaintRegister<Lanes, 2>(out, edge);
        }
    }
};

}  // namespace
}  // namespace morvinta::engine

#endif  // MORVINTA_ENGINE_PREVIEW_SHELL_H
