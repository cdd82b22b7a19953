// The band-worker adapters: the Windows host's BandWorker shape around a
// kernel. One adapter per operation reads the settings from the handle,
// turns the host's FrameInfo into the engine's Frame and hands the band to
// the engine's band run (band split, border rows, the kernel).
#ifndef MORVINTA_ENGINE_WINDOWS_BAND_WORKERS_H
#define MORVINTA_ENGINE_WINDOWS_BAND_WORKERS_H

#include <cstdint>

#include "morvinta/engine.h"
#include "morvinta/kernel_levels.h"

// A 32-bit Windows host promises only 4-byte stack alignment when it calls a
// worker on its threads. The adapters realign their frame, so that the vector
// kernels they call, and the spills those make with aligned moves, see the
// alignment the compiler expects.
#if defined(__i386__)
#define MORVINTA_REALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define MORVINTA_REALIGN_STACK
#endif

namespace morvinta::engine {

// Border rows are copied unchanged.
int32_t SmoothBandWith(RowsKernel kernel, int32_t index, int32_t count, FilterDescriptor* handle,
                       FrameInfo* frame);

// Border rows are painted black.
int32_t PreviewBandWith(RowsKernel kernel, int32_t index, int32_t count, FilterDescriptor* handle,
                        FrameInfo* frame);

// The BandWorkers of one level, a distinct function for each kernel.
template <RowsKernel Kernel>
MORVINTA_REALIGN_STACK int32_t MORVINTA_CDECL SmoothBandOf(int32_t index, int32_t count, FilterDescriptor* handle,
                                                           FrameInfo* frame) {
    return SmoothBandWith(Kernel, index, count, handle, frame);
}

template <RowsKernel Kernel>
MORVINTA_REALIGN_STACK int32_t MORVINTA_CDECL PreviewBandOf(int32_t index, int32_t count, FilterDescriptor* handle,
                                                            FrameInfo* frame) {
    return PreviewBandWith(Kernel, index, count, handle, frame);
}

}  // namespace morvinta::engine

#endif  // MORVINTA_ENGINE_WINDOWS_BAND_WORKERS_H
