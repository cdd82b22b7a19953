// The Windows host's band workers of every level, and the settings they read
// from the filter handle.
#include "band_workers.h"

#include "../band_run.h"
#include "../level_kernels.h"
#include "morvinta/engine.h"

namespace morvinta::engine {
namespace {

namespace CheckIndex = host::CheckIndex;
namespace SliderIndex = host::SliderIndex;

// Copies the image words and sizes, not the pixels. A later exchange of current and scratch in a
// Frame therefore doesn't reach the FrameInfo, and RunThroughHost has to write both back before
// each run.
Frame EngineFrame(const FrameInfo& frame) {
    return Frame{frame.current, frame.scratch, frame.width, frame.height, frame.stride};
}

// BandWorkersOf finds an entry by its id, so only the first place in the table has a meaning: it
// is the fallback.
struct LevelWorkers {
    LevelId id;
    LevelBandWorkers workers;
};

// One entry for every level in kernel_registry.cpp, under the same guards.
const LevelWorkers kWorkers[] = {
    {LevelId::Scalar, {SmoothBand, PreviewBand}},
#if defined(MORVINTA_X86_LEVELS)
    {LevelId::Sse2, {SmoothBandOf<SmoothRowsSse2>, PreviewBandOf<PreviewRowsSse2>}},
    {LevelId::Avx2, {SmoothBandOf<SmoothRowsAvx2>, PreviewBandOf<PreviewRowsAvx2>}},
#endif
#if defined(MORVINTA_WASM_LEVELS)
    {LevelId::Simd128, {SmoothBandOf<SmoothRowsSimd128>, PreviewBandOf<PreviewRowsSimd128>}},
#endif
};

}  // namespace

// Runs once for every band, on the thread that has the band, so the sliders must hold still during
// a run or its bands would differ.
PassParams PassParamsOf(const FilterDescriptor& handle) {
    const int32_t* sliders = handle.sliderValues;
    return DerivePassParams(sliders[SliderIndex::ThresholdA], sliders[SliderIndex::ThresholdB],
                            sliders[SliderIndex::AngleMask], sliders[SliderIndex::Strength]);
}

// The pass count goes on unclamped, as DriveFrame accepts 0 or less. Any nonzero check value turns
// the edge view on.
FrameParams FrameParamsOf(const FilterDescriptor& handle) {
    return FrameParams{PassParamsOf(handle), handle.sliderValues[SliderIndex::PassCount],
                       handle.checkValues[CheckIndex::ShowEdges] != 0};
}

LevelBandWorkers BandWorkersOf(const KernelLevel& level) {
    for (const LevelWorkers& entry : kWorkers) {
        if (entry.id == level.id) return entry.workers;
    }
    // A level without an entry in this build gets the scalar workers. Their entry stands outside
    // the guards and must stay first.
    return kWorkers[0].workers;
}

int32_t SmoothBandWith(RowsKernel kernel, int32_t index, int32_t count, FilterDescriptor* handle,
                       FrameInfo* frame) {
    // The run kind selects the border treatment separately from the kernel, so the two must match.
    // Index 0 of count 1 covers the whole frame.
    RunKernelBand(kernel, FrameRun::Smooth, PassParamsOf(*handle), EngineFrame(*frame), index, count);
    return 1;
}

int32_t PreviewBandWith(RowsKernel kernel, int32_t index, int32_t count, FilterDescriptor* handle,
                        FrameInfo* frame) {
    RunKernelBand(kernel, FrameRun::Preview, PassParamsOf(*handle), EngineFrame(*frame), index, count);
    return 1;
}

}  // namespace morvinta::engine

// The scalar level's workers under the names the host binding knows.
int32_t MORVINTA_CDECL SmoothBand(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame) {
    return morvinta::engine::SmoothBandWith(morvinta::engine::SmoothRowsScalar, index, count, handle, frame);
}

// Also the preview worker in the table's scalar entry, and so part of the fallback.
int32_t MORVINTA_CDECL PreviewBand(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame) {
    return morvinta::engine::PreviewBandWith(morvinta::engine::PreviewRowsScalar, index, count, handle, frame);
}
