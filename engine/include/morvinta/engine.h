// The filter as the Windows host sees it: the processing callback, the two
// band workers and the edge test, in the host's records. This header, host/
// and module/ are the only places that speak in those records; everything
// else runs the engine through its own frame types (morvinta/engine/frame.h)
// and its one frame driver (morvinta/engine/frame_driver.h), which the
// callbacks below adapt to the host.
#ifndef MORVINTA_ENGINE_H
#define MORVINTA_ENGINE_H

#include <cstdint>

#include "morvinta/engine/edge_test.h"
#include "morvinta/host.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/schema/settings_schema.h"

extern "C" {

// The processing callback. Runs PassCount smoothing passes (or one edge
// preview when ShowEdges is ticked) and leaves the newest result in
// frame->current. A PassCount above kMostPasses counts as kMostPasses; one
// of 0 or less runs no pass, leaving current and scratch as they were.
// Returns 1.
int32_t MORVINTA_CDECL ProcessFrame(FilterDescriptor* handle, FrameInfo* frame);

// The runner used when the host offers no multi-thread service: calls
// worker(0, 1, handle, frame) once on the calling thread. Returns 1.
int32_t MORVINTA_CDECL RunOnCallingThread(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame);

// One thread's share of a smoothing pass: reads frame->current, writes its
// rows of frame->scratch.
int32_t MORVINTA_CDECL SmoothBand(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame);

// One thread's share of the edge preview: paints its rows of frame->scratch
// 4096 where the edge test holds and 0 elsewhere.
int32_t MORVINTA_CDECL PreviewBand(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame);

}  // extern "C"

// The most smoothing passes a frame gets, the PassCount slider's maximum.
constexpr int32_t kMostPasses = morvinta::schema::Setting(morvinta::schema::SettingId::Passes).maximum;

// The edge test and its angle table, under the names the host binding knows.
using morvinta::engine::AngleTable;
using morvinta::engine::IsEdgePixel;
using morvinta::engine::kAngleTableSize;

namespace morvinta::engine {

// The host-shaped workers of one level: the adapters around its kernels.
struct LevelBandWorkers {
    BandWorker smoothBand;
    BandWorker previewBand;
};

// The workers of a level of this build; SmoothBand and PreviewBand for the
// scalar one.
LevelBandWorkers BandWorkersOf(const KernelLevel& level);

// The passes and preview settings that stand in a filter handle.
FrameParams FrameParamsOf(const FilterDescriptor& handle);
PassParams PassParamsOf(const FilterDescriptor& handle);

// ProcessFrame at `level`, which the caller has checked against the CPU
// once: the frame driver runs the passes (or the preview) through the
// handle's runner, or on the calling thread when the handle offers none, and
// asks the CPU nothing. Returns 1.
int32_t RunFrameAtLevel(const KernelLevel& level, FilterDescriptor* handle, FrameInfo* frame);

}  // namespace morvinta::engine

#endif  // MORVINTA_ENGINE_H
