#include "pass_driver.h"

#include "morvinta/engine.h"

namespace {

void ExchangeImages(FrameInfo* frame) {
    YcPixel* const previous = frame->current;
    frame->current = frame->scratch;
    frame->scratch = previous;
}

}  // namespace

int32_t RunPasses(FilterDescriptor* handle, FrameInfo* frame, BandWorkers workers) {
    // Asked anew on every frame: the host may start or stop offering threads.
    RunMultiThreadedFn run = handle->services->runMultiThreaded;
    if (run == nullptr) run = RunOnCallingThread;

    if (handle->checkValues[ShowEdges] != 0) {
        run(workers.preview, handle, frame);
        ExchangeImages(frame);
        return 1;
    }
    const int32_t passes = handle->sliderValues[PassCount];
    for (int32_t pass = 0; pass < passes; ++pass) {
        run(workers.smooth, handle, frame);
        ExchangeImages(frame);
    }
    return 1;
}

int32_t MORVINTA_CDECL RunOnCallingThread(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame) {
    worker(0, 1, handle, frame);
    return 1;
}

// The level is chosen anew for every frame: the filter keeps no state, and a
// few hundred cycles of cpuid are nothing next to a pass.
int32_t MORVINTA_CDECL ProcessFrame(FilterDescriptor* handle, FrameInfo* frame) {
    return ProcessFrameAtLevel(handle, frame, BestCpuLevel());
}
