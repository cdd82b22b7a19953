// The pass driver, parameterised by the band workers it runs, so that every
// kernel level shares one driver.
#ifndef MORVINTA_ENGINE_PASS_DRIVER_H
#define MORVINTA_ENGINE_PASS_DRIVER_H

#include <cstdint>

#include "morvinta/host.h"
#include "morvinta/kernel_levels.h"

// Runs one preview or PassCount smoothing passes through the host's runner
// (or the calling thread when it offers none), exchanging current and
// scratch after every run. Returns 1.
int32_t RunPasses(FilterDescriptor* handle, FrameInfo* frame, BandWorkers workers);

#endif  // MORVINTA_ENGINE_PASS_DRIVER_H
