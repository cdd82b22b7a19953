// The SSE2 and AVX2 band workers. Each lives in a file of its own, compiled
// with its own instruction-set flag, and may only run once CpuHasLevel says so.
// They match SmoothBand and PreviewBand bit for bit.
#ifndef MORVINTA_ENGINE_SIMD_WORKERS_H
#define MORVINTA_ENGINE_SIMD_WORKERS_H

#include <cstdint>

#include "morvinta/host.h"

// A 32-bit Windows host promises only 4-byte stack alignment when it calls a
// worker on its threads. The workers realign their own frame so that vector
// spills, which the compiler makes with aligned moves, stay safe.
#if defined(__i386__)
#define MORVINTA_REALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define MORVINTA_REALIGN_STACK
#endif

extern "C" {

MORVINTA_REALIGN_STACK int32_t MORVINTA_CDECL SmoothBandSse2(int32_t index, int32_t count, FilterDescriptor* handle,
                                                             FrameInfo* frame);
MORVINTA_REALIGN_STACK int32_t MORVINTA_CDECL PreviewBandSse2(int32_t index, int32_t count,
                                                              FilterDescriptor* handle, FrameInfo* frame);
MORVINTA_REALIGN_STACK int32_t MORVINTA_CDECL SmoothBandAvx2(int32_t index, int32_t count, FilterDescriptor* handle,
                                                             FrameInfo* frame);
MORVINTA_REALIGN_STACK int32_t MORVINTA_CDECL PreviewBandAvx2(int32_t index, int32_t count,
                                                              FilterDescriptor* handle, FrameInfo* frame);
// WebAssembly SIMD128, built for WebAssembly only.
int32_t MORVINTA_CDECL SmoothBandSimd128(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame);
int32_t MORVINTA_CDECL PreviewBandSimd128(int32_t index, int32_t count, FilterDescriptor* handle, FrameInfo* frame);

}  // extern "C"

#endif  // MORVINTA_ENGINE_SIMD_WORKERS_H
