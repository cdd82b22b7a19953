// The reference edge preview: 4096 where the edge test holds, black elsewhere.
#include "band_params.h"
#include "band_split.h"
#include "morvinta/engine.h"

namespace {

// A band worker reads luma from current and writes its picture into scratch. It first paints the
// frame's outer rows black if its band holds them, as they lack a neighbour above or below.
// PreviewRow then tests the remaining rows against the rows on either side. Results never go back
// into current, so row order does not matter.
constexpr YcPixel kBlack{0, 0, 0};
constexpr YcPixel kEdge{4096, 0, 0};

void PaintBlack(YcPixel* row, int32_t width) {
    for (int32_t x = 0; x < width; ++x) row[x] = kBlack;
}

// The end pixels lack a side neighbour and stay black untested. Width 5 tests x 1 to 3; width 2
// tests none.
void PreviewRow(const YcPixel* above, const YcPixel* row, const YcPixel* below, YcPixel* out, int32_t width,
                const BandParams& p) {
    out[0] = kBlack;
    if (width < 2) return;
    out[width - 1] = kBlack;
    for (int32_t x = 1; x < width - 1; ++x) {
        const bool edge = IsEdgePixel(row[x - 1].y, row[x + 1].y, above[x].y, below[x].y, row[x].y,
                                      p.thresholdA2, p.thresholdB2, p.angleFactor);
        out[x] = edge ? kEdge : kBlack;
    }
}

}  // namespace

int32_t MORVINTA_CDECL PreviewBand(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame) {
    const Band band = SplitBand(index, count, frame->height);
    const int32_t width = frame->width;
    // PreviewRow writes out[0] unconditionally, so an empty row must stop here.
    if (width <= 0) return 1;
    const BandParams params = ReadBandParams(handle);
    YcPixel* const current = frame->current;
    YcPixel* const scratch = frame->scratch;
    const int32_t stride = frame->stride;
    const int32_t bottom = frame->height - 1;

    if (band.topRow) PaintBlack(RowOf(scratch, 0, stride), width);
    if (band.bottomRow) PaintBlack(RowOf(scratch, bottom, stride), width);
    for (int32_t y = band.first; y <= band.last; ++y) {
        PreviewRow(RowOf(current, y - 1, stride), RowOf(current, y, stride), RowOf(current, y + 1, stride),
                   RowOf(scratch, y, stride), width, params);
    }
    return 1;
}
