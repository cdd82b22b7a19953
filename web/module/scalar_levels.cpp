// Until the engine's registry knows this target: the page runs the scalar
// workers, the one level every target has.
#include "../../engine/pass_driver.h"
#include "morvinta/engine.h"
#include "morvinta/kernel_levels.h"

bool CpuHasLevel(CpuLevel level) { return level == CpuLevel::Scalar; }

CpuLevel BestCpuLevel() { return CpuLevel::Scalar; }

BandWorkers BandWorkersAtLevel(CpuLevel) { return BandWorkers{SmoothBand, PreviewBand}; }

int32_t ProcessFrameAtLevel(FilterDescriptor* handle, FrameInfo* frame, CpuLevel level) {
    if (!CpuHasLevel(level)) return 0;
    return RunPasses(handle, frame, BandWorkersAtLevel(level));
}
