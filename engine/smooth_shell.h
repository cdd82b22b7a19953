// The smoothing operation for VectorRows, written once for every instruction
// set: a block without an edge pixel is copied, any other blended.
//
// `Lanes` names, for one instruction set (each lanes_*.h has such a struct):
//   Register                               a vector register
//   kBlockPixels                           pixels per block
//   EdgeConstants, MakeEdgeConstants(p)    what the edge test needs
//   BlendConstants, MakeBlendConstants(s)  what the blend needs, for strength s
//   EdgeLanes(rows, x, k)                  the edge test of the block at x
//   NoneSet(lanes)                         true when no pixel of the block is an edge pixel
//   CopyBlock(from, to)                    the block copied as it is
//   BlendRegister<K>(rows, x, edge, k)     register K (0 to 2) of the block blended where `edge` is set
//   kBlendOutOfLine                        whether the blend is called (BlendBlock) or inlined
#ifndef MORVINTA_ENGINE_SMOOTH_SHELL_H
#define MORVINTA_ENGINE_SMOOTH_SHELL_H

#include <cstdint>

#include "band_rows.h"
#include "level_kernels.h"
#include "morvinta/kernel_levels.h"

namespace morvinta::engine {
// Internal linkage, for the reason given in band_rows.h: every instruction
// set's instance is compiled with that set's flags.
namespace {

template <typename Lanes>
__attribute__((always_inline)) inline void BlendRegisters(const BandRows& rows, int32_t x,
                                                          typename Lanes::Register edge,
                                                          const typename Lanes::BlendConstants& k) {
    Lanes::template BlendRegister<0>(rows, x, edge, k);
    Lanes::template BlendRegister<1>(rows, x, edge, k);
    Lanes::template BlendRegister<2>(rows, x, edge, k);
}

// The blend as a function of its own, for instruction sets whose Lanes ask
// for it (kBlendOutOfLine): few blocks hold an edge pixel, and the blend's
// registers would crowd the copy path. It reloads what it needs from the
// cache.
template <typename Lanes>
__attribute__((noinline)) void BlendBlock(const BandRows& rows, int32_t x, typename Lanes::Register edge,
                                          const typename Lanes::BlendConstants& k) {
    BlendRegisters<Lanes>(rows, x, edge, k);
}

template <typename Lanes>
struct SmoothShell {
    static constexpr int32_t kBlockPixels = Lanes::kBlockPixels;
    static constexpr RowsKernel kScalar = SmoothRowsScalar;

    struct Constants {
        typename Lanes::EdgeConstants edge;
        typename Lanes::BlendConstants blend;
    };

    static Constants MakeConstants(const PassParams& p) {
        return Constants{Lanes::MakeEdgeConstants(p), Lanes::MakeBlendConstants(p.strength)};
    }

    static void BorderPixels(const BandRows& rows, int32_t width) {
        rows.out[0] = rows.row[0];
        rows.out[width - 1] = rows.row[width - 1];
    }

    // A block without an edge pixel, by far the most common kind, is copied
    // as it is.
    __attribute__((always_inline)) static void Block(const BandRows& rows, int32_t x, const Constants& k) {
        const typename Lanes::Register edge = Lanes::EdgeLanes(rows, x, k.edge);
        if (Lanes::NoneSet(edge)) {
            Lanes::CopyBlock(rows.row + x, rows.out + x);
        } else if constexpr (Lanes::kBlendOutOfLine) {
            BlendBlock<Lanes>(rows, x, edge, k.blend);
        } else {
            BlendRegisters<Lanes>(rows, x, edge, k.blend);
        }
    }
};

}  // namespace
}  // namespace morvinta::engine

#endif  // MORVINTA_ENGINE_SMOOTH_SHELL_H
