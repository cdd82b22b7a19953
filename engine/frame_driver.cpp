// The one frame driver, and the band of one run that every runner hands to
// each of its threads.
#include "morvinta/engine/frame_driver.h"

#include <cstring>

#include "band_run.h"
#include "band_split.h"
#include "morvinta/kernel_levels.h"

namespace morvinta::engine {
namespace {

// Runs a frame through its passes by swapping two images. DriveFrame picks the kind of run and
// calls the runner it was given, which reads current and writes scratch; the swap then makes the
// fresh image current for the next pass or the caller. A runner must therefore have finished every
// row before it returns. On the calling thread the path goes on through RunBand to RunKernelBand,
// except for Reconstruct, which calls its kernel directly.
void Exchange(Frame& frame) {
    YcPixel* const previous = frame.current;
    frame.current = frame.scratch;
    frame.scratch = previous;
}

struct CallingThread {
    const KernelLevel* level;
    const FrameParams* params;
    RowSpan kept;
};

void RunOnCallingThread(void* context, FrameRun run, const Frame& frame) {
    const CallingThread& here = *static_cast<const CallingThread*>(context);
    if (run == FrameRun::Reconstruct) {
        // Clips the kept rows to the frame, both ends inclusive: with height 10, a span of -3 to
        // 20 becomes 0 to 9. Smoothing and preview runs ignore the span and write the whole frame.
        const int32_t first = here.kept.first > 0 ? here.kept.first : 0;
        const int32_t last = here.kept.last < frame.height - 1 ? here.kept.last : frame.height - 1;
        if (frame.width > 0 && first <= last) {
            here.level->reconstructRows(frame.current, frame.scratch, frame.stride, frame.width, frame.height, first,
                                        last, here.params->reconstruct);
        }
        return;
    }
    RunBand(*here.level, run, here.params->pass, frame, 0, 1);
}

}  // namespace

// Returns the number of runs, which is also the number of swaps: after an odd number the result
// lies in the image that came in as scratch. Reconstruct is decided first, so showEdges has no
// effect on it.
int32_t DriveFrame(const FrameParams& params, Frame& frame, RunOverFrame run, void* context) {
    if (params.method == Method::Reconstruct) {
        run(context, FrameRun::Reconstruct, frame);
        Exchange(frame);
        return 1;
    }
    if (params.showEdges) {
        run(context, FrameRun::Preview, frame);
        Exchange(frame);
        return 1;
    }
    const int32_t passes = PassesToRun(params.passCount);
    for (int32_t pass = 0; pass < passes; ++pass) {
        run(context, FrameRun::Smooth, frame);
        Exchange(frame);
    }
    return passes;
}

void RunKernelBand(RowsKernel kernel, FrameRun run, const PassParams& params, const Frame& frame, int32_t index,
                   int32_t count) {
    const Band band = SplitBand(index, count, frame.height);
    const int32_t width = frame.width;
    if (width <= 0) return;
    const int32_t stride = frame.stride;
    // Covers the visible pixels only; any padding up to the stride is left untouched.
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(YcPixel);
    auto border = [&](int32_t row) {
        YcPixel* const out = RowOf(frame.scratch, row, stride);
        if (run == FrameRun::Smooth) {
            std::memcpy(out, RowOf(frame.current, row, stride), rowBytes);
        } else {
            std::memset(out, 0, rowBytes);
        }
    };
    if (band.topRow) border(0);
    if (band.bottomRow) border(frame.height - 1);
    // The band is empty when the frame has under three rows or index is beyond the clamped count.
    // Otherwise, with height 11, index 1 of 3 gets rows 4 to 6.
    if (band.first <= band.last) kernel(frame.current, frame.scratch, stride, width, band.first, band.last, params);
}

void RunBand(const KernelLevel& level, FrameRun run, const PassParams& params, const Frame& frame, int32_t index,
             int32_t count) {
    // Every run other than Smooth takes the preview kernel here, so Reconstruct has to be handled
    // before this call.
    RunKernelBand(run == FrameRun::Smooth ? level.smoothRows : level.previewRows, run, params, frame, index, count);
}

YcPixel* FilterOnThread(const KernelLevel& level, const FrameParams& params, YcPixel* current, YcPixel* scratch,
                        int32_t width, int32_t height, int32_t stride) {
    return FilterRowsOnThread(level, params, current, scratch, width, height, stride, RowSpan{0, height - 1});
}

// The returned pointer is one of the two images passed in, with nothing copied: current after 0 or
// 2 passes, scratch after 1 or 3.
YcPixel* FilterRowsOnThread(const KernelLevel& level, const FrameParams& params, YcPixel* current, YcPixel* scratch,
                            int32_t width, int32_t height, int32_t stride, RowSpan kept) {
    Frame frame{current, scratch, width, height, stride};
    CallingThread here{&level, &params, kept};
    DriveFrame(params, frame, RunOnCallingThread, &here);
    return frame.current;
}

}  // namespace morvinta::engine
