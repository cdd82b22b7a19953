// The reference edge preview kernel: 4096 where the edge test holds, black
// elsewhere.
#include "band_rows.h"
#include "level_kernels.h"
#include "morvinta/engine/edge_test.h"

namespace morvinta::engine {
namespace {

constexpr YcPixel kBlack{0, 0, 0};
// Top of the 0 to 4096 luma scale with zero chroma, so edges show white.
constexpr YcPixel kEdge{4096, 0, 0};

// The first and last pixels are black untested, since the edge test reads x - 1 and x + 1; at
// width 2 the loop has nothing to do.
void PreviewRow(const BandRows& rows, int32_t width, const PassParams& p) {
    rows.out[0] = kBlack;
    if (width < 2) return;
    rows.out[width - 1] = kBlack;
    for (int32_t x = 1; x < width - 1; ++x) {
        const bool edge = IsEdgePixel(rows.row[x - 1].y, rows.row[x + 1].y, rows.above[x].y, rows.below[x].y,
                                      rows.row[x].y, p.thresholdA2, p.thresholdB2, p.angleFactor);
        rows.out[x] = edge ? kEdge : kBlack;
    }
}

}  // namespace

void PreviewRowsScalar(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                       int32_t firstRow, int32_t lastRow, const PassParams& params) {
    // PreviewRow writes out[0] unconditionally, so an empty row must not reach it.
    if (width < 1) return;
    // lastRow is inclusive: 3 to 3 paints one row.
    for (int32_t y = firstRow; y <= lastRow; ++y) PreviewRow(RowsAt(source, destination, stride, y), width, params);
}

}  // namespace morvinta::engine
