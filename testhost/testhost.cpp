/*
 * Builds a filter handle whose settings and services live inside the TestHost that holds it. A
 * service receives just the handle and finds its host by a cast, which depends on handle being the
 * first member. InitTestHost has to run before the handle is used, and the host must then stay at
 * its address, since the handle points into it.
 */
#include "morvinta/testhost.h"

#include <cstring>
#include <thread>
#include <vector>

void InitTestHost(TestHost& host, const FilterDescriptor& descriptor, int32_t threads) {
    host.handle = descriptor;
    for (int32_t i = 0; i < SliderCount; ++i) {
        host.sliderValues[i] = descriptor.sliderDefaults != nullptr ? descriptor.sliderDefaults[i] : 0;
    }
    for (int32_t i = 0; i < CheckCount; ++i) {
        host.checkValues[i] = descriptor.checkDefaults != nullptr ? descriptor.checkDefaults[i] : 0;
    }
    // Cleared before any slot is set, so that services not offered here stay null.
    std::memset(&host.services, 0, sizeof host.services);
    host.services.refreshWindow = CountRefresh;
    // These follow the descriptor copy, which would otherwise overwrite them with the descriptor's
    // own pointers.
    host.handle.sliderValues = host.sliderValues;
    host.handle.checkValues = host.checkValues;
    host.handle.services = &host.services;
    host.refreshCount = 0;
    host.runCount = 0;
    SetHostThreads(host, threads);
}

TestHost& HostOfHandle(FilterDescriptor* handle) { return *reinterpret_cast<TestHost*>(handle); }

void SetHostThreads(TestHost& host, int32_t threads) {
    host.threadCount = threads;
    host.services.runMultiThreaded = threads > 0 ? RunOnThreads : nullptr;
}

int32_t MORVINTA_CDECL RunOnThreads(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame) {
    TestHost& host = HostOfHandle(handle);
    ++host.runCount;
    const int32_t count = host.threadCount;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(count));
    for (int32_t index = 0; index < count; ++index) {
        // Captured by value, as index moves on while the threads run. With a count of 3 the
        // workers get (0, 3), (1, 3) and (2, 3).
        threads.emplace_back([=] { worker(index, count, handle, frame); });
    }
    // Joining keeps frame valid for the workers until they finish; destroying an unjoined thread
    // would end the program.
    for (std::thread& t : threads) t.join();
    return 1;
}

int32_t MORVINTA_CDECL CountRefresh(FilterDescriptor* handle) {
    ++HostOfHandle(handle).refreshCount;
    return 1;
}
