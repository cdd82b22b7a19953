// A small host of our own for tests: the emulated handle, with RunMultiThreaded
// starting a fresh thread for every band of every run, as the simplest host
// would, and counting its runs.
#ifndef MORVINTA_TESTHOST_H
#define MORVINTA_TESTHOST_H

#include <atomic>
#include <cstdint>

#include "morvinta/host.h"
#include "morvinta/kit/pool.h"
#include "test_handle.h"

struct TestHost {
    morvinta::testing::Handle kit;      // first, so that a service can find its host from the handle
    int32_t threadCount;                // threads that RunOnThreads starts
    std::atomic<int32_t> runCount;      // calls of RunMultiThreaded
};

// Builds the handle from the descriptor (the settings table's defaults;
// RefreshWindow counting in kit.refreshCount), and offers
// RunOnThreads with `threads` threads, or a null RunMultiThreaded slot when
// `threads` is 0.
void InitTestHost(TestHost& host, const FilterDescriptor& descriptor, int32_t threads);

// The host that owns a handle made by InitTestHost.
TestHost& HostOfHandle(FilterDescriptor* handle);

// Sets the thread count, 0 meaning no multi-thread service.
void SetHostThreads(TestHost& host, int32_t threads);

// RunMultiThreaded: calls worker(i, n, handle, frame) for i = 0 to n - 1 on n
// concurrent threads, n being the host's threadCount; returns when all are done.
int32_t MORVINTA_CDECL RunOnThreads(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame);

// RunMultiThreaded on the kit's pool that HandleOf(handle).runnerContext
// points at.
int32_t MORVINTA_CDECL RunBandsOnPool(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame);

// Offers the pool to the filter as the handle's RunMultiThreaded.
void OfferPool(morvinta::testing::Handle& handle, morvinta::kit::ThreadPool& pool);

#endif  // MORVINTA_TESTHOST_H
