// The filter engine: the pass driver, the two band workers and the edge test.
#ifndef MORVINTA_ENGINE_H
#define MORVINTA_ENGINE_H

#include <cstdint>

#include "morvinta/host.h"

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
constexpr int32_t kMostPasses = 8;

// Angle factors by AngleMask degrees, in units of 1/256; entry 0 (-1) turns
// the mask off.
constexpr int kAngleTableSize = 46;
extern const int32_t AngleTable[kAngleTableSize];

// The edge test on the Y values of a pixel's neighbourhood. Exact for any
// 16-bit Y values, given squared thresholds of at most 4096^2 and an angle
// factor from AngleTable.
bool IsEdgePixel(int32_t l, int32_t r, int32_t u, int32_t d, int32_t c, int32_t thresholdA2, int32_t thresholdB2,
                 int32_t angleFactor);

#endif  // MORVINTA_ENGINE_H
