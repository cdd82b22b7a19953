// Until the engine's registry knows this target: the page runs the SIMD128
// workers, which every browser with WebAssembly SIMD has; the scalar ones are
// the reference they are checked against.
#include "../../engine/pass_driver.h"
#include "../../engine/simd_workers.h"
#include "morvinta/engine.h"
#include "morvinta/kernel_levels.h"

bool CpuHasLevel(CpuLevel level) { return level == CpuLevel::Scalar || level == CpuLevel::Sse2; }

CpuLevel BestCpuLevel() { return CpuLevel::Sse2; }

BandWorkers BandWorkersAtLevel(CpuLevel level) {
    if (level == CpuLevel::Sse2) return BandWorkers{SmoothBandSimd128, PreviewBandSimd128};
    return BandWorkers{SmoothBand, PreviewBand};
}

int32_t ProcessFrameAtLevel(FilterDescriptor* handle, FrameInfo* frame, CpuLevel level) {
    if (!CpuHasLevel(level)) return 0;
    return RunPasses(handle, frame, BandWorkersAtLevel(level));
}
