/*
 * Runs a row kernel over one thread's share of a frame, or over a whole frame on the calling
 * thread. Each run reads current and writes scratch: the band split names the rows, border rows
 * are filled here and interior rows go to the kernel. The band workers leave the two images in
 * place, so whoever drives the passes must exchange them between runs; FilterOnThread does that
 * itself on a local frame.
 */
#include "band_adapters.h"

#include <cstring>

#include "band_split.h"
#include "level_kernels.h"
#include "morvinta/engine.h"

namespace morvinta::engine {
namespace {

enum class BorderRows { Copy, Black };

void RunBandWith(RowsKernel kernel, BorderRows borders, int32_t index, int32_t count, FrameInfo* frame,
                 const PassParams& params) {
    const Band band = SplitBand(index, count, frame->height);
    const int32_t width = frame->width;
    // A negative width would become a huge byte count once cast to size_t.
    if (width <= 0) return;
    const int32_t stride = frame->stride;
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(YcPixel);
    auto border = [&](int32_t row) {
        YcPixel* const out = RowOf(frame->scratch, row, stride);
        if (borders == BorderRows::Copy) {
            std::memcpy(out, RowOf(frame->current, row, stride), rowBytes);
        } else {
            std::memset(out, 0, rowBytes);
        }
    };
    if (band.topRow) border(0);
    if (band.bottomRow) border(frame->height - 1);
    // A two-row frame gives thread 0 both borders and the range 1..0, so the kernel is not called.
    if (band.first <= band.last) {
        kernel(frame->current, frame->scratch, stride, width, band.first, band.last, params);
    }
}

int32_t RunBand(RowsKernel kernel, BorderRows borders, int32_t index, int32_t count, FilterDescriptor* handle,
                FrameInfo* frame) {
    RunBandWith(kernel, borders, index, count, frame, PassParamsOf(*handle));
    return 1;
}

}  // namespace

int32_t SmoothBandWith(RowsKernel kernel, int32_t index, int32_t count, FilterDescriptor* handle,
                       FrameInfo* frame) {
    return RunBand(kernel, BorderRows::Copy, index, count, handle, frame);
}

int32_t PreviewBandWith(RowsKernel kernel, int32_t index, int32_t count, FilterDescriptor* handle,
                        FrameInfo* frame) {
    return RunBand(kernel, BorderRows::Black, index, count, handle, frame);
}

YcPixel* FilterOnThread(const KernelLevel& level, const FrameParams& params, YcPixel* current, YcPixel* scratch,
                        int32_t width, int32_t height, int32_t stride) {
    // The exchanges swap only the pointers in this local frame; the caller's own stay as they
    // were.
    FrameInfo frame{0, current, scratch, width, height, stride};
    auto exchange = [&frame] {
        YcPixel* const previous = frame.current;
        frame.current = frame.scratch;
        frame.scratch = previous;
    };
    if (params.showEdges) {
        RunBandWith(level.previewRows, BorderRows::Black, 0, 1, &frame, params.pass);
        exchange();
        return frame.current;
    }
    // Each pass reads what the one before wrote. With passCount 3 the result lies in the caller's
    // scratch, with 2 or 0 in its current.
    for (int32_t pass = 0; pass < params.passCount; ++pass) {
        RunBandWith(level.smoothRows, BorderRows::Copy, 0, 1, &frame, params.pass);
        exchange();
    }
    return frame.current;
}

}  // namespace morvinta::engine

// The scalar level's workers under the names the host binding knows.
int32_t MORVINTA_CDECL SmoothBand(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame) {
    return morvinta::engine::SmoothBandWith(morvinta::engine::SmoothRowsScalar, index, count, handle, frame);
}

int32_t MORVINTA_CDECL PreviewBand(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame) {
    return morvinta::engine::PreviewBandWith(morvinta::engine::PreviewRowsScalar, index, count, handle, frame);
}
