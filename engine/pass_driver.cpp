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
    const int32_t passes = handle->sliderValues[PassCount];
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
