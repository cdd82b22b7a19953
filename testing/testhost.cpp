/*
 * Ties a handle's multi-thread service to the host owning it: SetHostThreads installs
 * RunOnThreads, which gets the thread count back through HostOfHandle.
 */
#include "testhost.h"

#include <thread>
#include <type_traits>
#include <vector>

static_assert(std::is_standard_layout<TestHost>::value, "services find the host from the handle");

void InitTestHost(TestHost& host, const FilterDescriptor& descriptor, int32_t threads) {
    morvinta::kit::InitHandle(host.kit, descriptor);
    host.runCount = 0;
    SetHostThreads(host, threads);
}

// Holds only for a handle at the very start of a TestHost, since the cast applies no offset.
TestHost& HostOfHandle(FilterDescriptor* handle) { return *reinterpret_cast<TestHost*>(handle); }

void SetHostThreads(TestHost& host, int32_t threads) {
    host.threadCount = threads;
    morvinta::kit::SetRunner(host.kit, threads > 0 ? RunOnThreads : nullptr, &host);
}

int32_t MORVINTA_CDECL RunOnThreads(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame) {
    TestHost& host = HostOfHandle(handle);
    ++host.runCount;
    const int32_t count = host.threadCount;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(count));
    for (int32_t index = 0; index < count; ++index) {
        // Captured by value because index moves on while threads start: with count 3, the workers
        // get 0, 1 and 2.
        threads.emplace_back([=] { worker(index, count, handle, frame); });
    }
    for (std::thread& t : threads) t.join();
    return 1;
}
