// The pass driver: one preview or PassCount smoothing passes through the
// host's runner, exchanging current and scratch after every run.
#include "morvinta/engine.h"
#include "morvinta/kernel_levels.h"

namespace morvinta::engine {
namespace {

void ExchangeImages(FrameInfo* frame) {
    YcPixel* const previous = frame->current;
    frame->current = frame->scratch;
    frame->scratch = previous;
}

}  // namespace

int32_t RunFrameAtLevel(const KernelLevel& level, FilterDescriptor* handle, FrameInfo* frame) {
    // Asked anew on every frame: the host may start or stop offering threads.
    RunMultiThreadedFn run = handle->services != nullptr ? handle->services->runMultiThreaded : nullptr;
    if (run == nullptr) run = RunOnCallingThread;

    if (handle->checkValues[ShowEdges] != 0) {
        run(level.previewBand, handle, frame);
        ExchangeImages(frame);
        return 1;
    }
    // A host keeps the slider within 1 to 8; a caller of our own may not. A
    // count above 8 counts as 8, as every other slider counts as the nearest
    // value within, so that no count can keep a frame for minutes. A count of
    // 0 or less runs no pass and leaves the two images where they were.
    const int32_t asked = handle->sliderValues[PassCount];
    const int32_t passes = asked > kMostPasses ? kMostPasses : asked;
    for (int32_t pass = 0; pass < passes; ++pass) {
        run(level.smoothBand, handle, frame);
        ExchangeImages(frame);
    }
    return 1;
}

}  // namespace morvinta::engine

int32_t MORVINTA_CDECL RunOnCallingThread(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame) {
    worker(0, 1, handle, frame);
    return 1;
}

// The level is chosen anew for every frame, with one question to the CPU: the
// filter keeps no state, and a cpuid is little next to a pass over a frame.
int32_t MORVINTA_CDECL ProcessFrame(FilterDescriptor* handle, FrameInfo* frame) {
    using namespace morvinta::engine;
    return RunFrameAtLevel(BestLevel(QueryCpuFeatures()), handle, frame);
}
