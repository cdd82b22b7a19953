// A small host of our own for tests and tools: it builds a filter handle from
// a descriptor, keeps the settings and offers the two host services.
#ifndef MORVINTA_TESTHOST_H
#define MORVINTA_TESTHOST_H

#include <atomic>
#include <cstdint>

#include "morvinta/host.h"

struct TestHost {
    FilterDescriptor handle;  // first, so that a service can find its host from the handle
    int32_t sliderValues[SliderCount];
    int32_t checkValues[CheckCount];
    HostServices services;
    int32_t threadCount;               // threads that RunOnThreads starts
    std::atomic<int32_t> refreshCount;  // calls of RefreshWindow
    std::atomic<int32_t> runCount;      // calls of RunMultiThreaded
};

// Copies the descriptor into the handle, takes the settings' defaults from it
// (zero where it has none), and offers RunOnThreads with `threads` threads, or
// a null RunMultiThreaded slot when `threads` is 0.
void InitTestHost(TestHost& host, const FilterDescriptor& descriptor, int32_t threads);

// The host that owns a handle made by InitTestHost.
TestHost& HostOfHandle(FilterDescriptor* handle);

// Sets the thread count, 0 meaning no multi-thread service.
void SetHostThreads(TestHost& host, int32_t threads);

// RunMultiThreaded: calls worker(i, n, handle, frame) for i = 0 to n - 1 on n
// concurrent threads, n being the host's threadCount; returns when all are done.
int32_t MORVINTA_CDECL RunOnThreads(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame);

// RefreshWindow: counts its calls.
int32_t MORVINTA_CDECL CountRefresh(FilterDescriptor* handle);

#endif  // MORVINTA_TESTHOST_H
