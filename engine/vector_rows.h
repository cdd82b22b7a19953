// The row loop that every vector kernel shares: whole blocks of pixels from
// column 1, a last block that overlaps the one before rather than reading
// past the row (its pixels come out the same either time), the two border
// pixels of each row, and the scalar kernel for rows too narrow for a block.
//
// `Operation` supplies, for one operation in one instruction set (SmoothShell
// and PreviewShell, in smooth_shell.h and preview_shell.h, do for any
// instruction set whose lanes header names its functions for them):
//   kBlockPixels                   pixels per block
//   Constants, MakeConstants(p)    what the blocks need, prepared once per call
//   Block(rows, x, k)              pixels x to x + kBlockPixels - 1 of an interior row
//   BorderPixels(rows, width)      columns 0 and width - 1
//   kScalar                        the scalar kernel of the same operation
#ifndef MORVINTA_ENGINE_VECTOR_ROWS_H
#define MORVINTA_ENGINE_VECTOR_ROWS_H

#include <cstdint>

#include "band_rows.h"
#include "morvinta/kernel_levels.h"

// Internal linkage, for the reason given in band_rows.h.
namespace {

template <typename Operation>
void VectorRows(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width, int32_t firstRow,
                int32_t lastRow, const morvinta::engine::PassParams& params) {
    constexpr int32_t block = Operation::kBlockPixels;
    if (width - 2 < block) {
        Operation::kScalar(source, destination, stride, width, firstRow, lastRow, params);
        return;
    }
    const typename Operation::Constants k = Operation::MakeConstants(params);
    const int32_t end = width - 1;
    for (int32_t y = firstRow; y <= lastRow; ++y) {
        const BandRows rows = RowsAt(source, destination, stride, y);
        Operation::BorderPixels(rows, width);
        int32_t x = 1;
        for (; x + block <= end; x += block) Operation::Block(rows, x, k);
        if (x < end) Operation::Block(rows, end - block, k);
    }
}

}  // namespace

#endif  // MORVINTA_ENGINE_VECTOR_ROWS_H
