// ProcessFrame: the host's frame through the one frame driver, each run
// shared out by the host's runner (or the calling thread's) to the level's
// band workers.
#include "morvinta/engine.h"
#include "morvinta/engine/frame_driver.h"

namespace morvinta::engine {
namespace {

struct HostRuns {
    LevelBandWorkers workers;
    RunMultiThreadedFn run;
    FilterDescriptor* handle;
    FrameInfo* frame;
};

// The workers read the images from the host's FrameInfo, so both words are
// written before every run: the driver has exchanged them after the last.
void RunThroughHost(void* context, FrameRun run, const Frame& frame) {
    HostRuns& host = *static_cast<HostRuns*>(context);
    host.frame->current = frame.current;
    host.frame->scratch = frame.scratch;
    host.run(run == FrameRun::Smooth ? host.workers.smoothBand : host.workers.previewBand, host.handle, host.frame);
}

}  // namespace

int32_t RunFrameAtLevel(const KernelLevel& level, FilterDescriptor* handle, FrameInfo* frame) {
    // Asked anew on every frame: the host may start or stop offering threads.
    RunMultiThreadedFn run = handle->services != nullptr ? handle->services->runMultiThreaded : nullptr;
    if (run == nullptr) run = RunOnCallingThread;
    HostRuns host{BandWorkersOf(level), run, handle, frame};
    Frame engineFrame{frame->current, frame->scratch, frame->width, frame->height, frame->stride};
    // A count of 0 or less runs nothing and leaves FrameInfo as it was.
    if (DriveFrame(FrameParamsOf(*handle), engineFrame, RunThroughHost, &host) > 0) {
        frame->current = engineFrame.current;
        frame->scratch = engineFrame.scratch;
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
