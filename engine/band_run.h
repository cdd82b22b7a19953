// One thread's band of one run through a kernel: what the frame driver's
// calling-thread runner and the Windows host's band workers both do.
#ifndef MORVINTA_ENGINE_BAND_RUN_H
#define MORVINTA_ENGINE_BAND_RUN_H

#include <cstdint>

#include "morvinta/engine/frame.h"
#include "morvinta/engine/frame_driver.h"
#include "morvinta/kernel_levels.h"

namespace morvinta::engine {

// The band split's share `index` of `count` of the frame: its interior rows
// through `kernel`, and its border rows copied (a smoothing pass) or painted
// black (the preview).
void RunKernelBand(RowsKernel kernel, FrameRun run, const PassParams& params, const Frame& frame, int32_t index,
                   int32_t count);

}  // namespace morvinta::engine

#endif  // MORVINTA_ENGINE_BAND_RUN_H
