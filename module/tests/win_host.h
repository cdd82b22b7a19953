// The host side of the Windows tests: the emulated filter handle, built from the
// module's descriptor, with two services of its own: RunMultiThreaded runs
// the worker on real Windows threads, and RefreshWindow records what it saw.
#ifndef MORVINTA_WINTESTS_WIN_HOST_H
#define MORVINTA_WINTESTS_WIN_HOST_H

#include <windows.h>

#include <cstdint>

#include "morvinta/host.h"
#include "test_handle.h"

struct WinHost {
    morvinta::testing::Handle kit;  // first, so that a service can find its host from the handle
    int32_t threadCount;   // threads per run; 0 leaves RunMultiThreaded null
    int32_t bandCountTold; // the count each worker is told: the thread count, unless a check sets another
    uint32_t stackOffset;  // how far off the 16-byte boundary each worker is called
    volatile LONG runCount;
    volatile LONG workerCalls;
    volatile LONG refreshCount;
    const FilterDescriptor* refreshHandle;   // what RefreshWindow was last called with
    int32_t slidersAtRefresh[morvinta::host::kSliderCount];  // the sliders as RefreshWindow saw them
};

// Builds the handle from the descriptor (its defaults, slots 17, 18 and 24
// filled) and puts this host's services in it.
void InitWinHost(WinHost& host, const FilterDescriptor& descriptor, int32_t threads, uint32_t stackOffset);

#endif  // MORVINTA_WINTESTS_WIN_HOST_H
