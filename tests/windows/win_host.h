// The host side of the Windows tests: a filter handle copied from the
// module's descriptor, the settings the host keeps, and the two services,
// with RunMultiThreaded running the worker on real Windows threads.
#ifndef MORVINTA_WINTESTS_WIN_HOST_H
#define MORVINTA_WINTESTS_WIN_HOST_H

#include <windows.h>

#include <cstdint>

#include "morvinta/host.h"

struct WinHost {
    FilterDescriptor handle;  // first, so that a service can find its host from the handle
    int32_t sliderValues[SliderCount];
    int32_t checkValues[CheckCount];
    HostServices services;
    int32_t threadCount;   // threads per run; 0 leaves RunMultiThreaded null
    uint32_t stackOffset;  // how far off the 16-byte boundary each worker is called
    volatile LONG runCount;
    volatile LONG workerCalls;
    volatile LONG refreshCount;
    const FilterDescriptor* refreshHandle;   // what RefreshWindow was last called with
    int32_t slidersAtRefresh[SliderCount];  // the sliders as RefreshWindow saw them
};

// Copies the descriptor into the handle, takes the settings' defaults from
// its arrays and fills slots 17, 18 and 24.
void InitWinHost(WinHost& host, const FilterDescriptor& descriptor, int32_t threads, uint32_t stackOffset);

#endif  // MORVINTA_WINTESTS_WIN_HOST_H
