/*
 * Provides two ways to run a filter's bands in parallel: a new thread for each band, or a pool.
 * The host calls both with only the filter handle, so RunOnThreads casts that handle back to its
 * TestHost, while RunBandsOnPool takes its pool from runnerContext.
 */
#include "testhost.h"

#include <thread>
#include <type_traits>
#include <vector>

static_assert(std::is_standard_layout<TestHost>::value, "services find the host from the handle");

void InitTestHost(TestHost& host, const FilterDescriptor& descriptor, int32_t threads) {
    morvinta::testing::InitHandle(host.kit, descriptor);
    host.runCount = 0;
    // This follows InitHandle, which would otherwise clear the runner again.
    SetHostThreads(host, threads);
}

TestHost& HostOfHandle(FilterDescriptor* handle) { return *reinterpret_cast<TestHost*>(handle); }

void SetHostThreads(TestHost& host, int32_t threads) {
    host.threadCount = threads;
    // A count of zero or less withdraws the service, so RunOnThreads always has at least one band.
    morvinta::testing::SetRunner(host.kit, threads > 0 ? RunOnThreads : nullptr, &host);
}

int32_t MORVINTA_CDECL RunOnThreads(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame) {
    TestHost& host = HostOfHandle(handle);
    ++host.runCount;
    const int32_t count = host.threadCount;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(count));
    for (int32_t index = 0; index < count; ++index) {
        // Captured by value, so each thread keeps its own index: a count of 3 gives bands 0, 1 and
        // 2 of 3.
        threads.emplace_back([=] { worker(index, count, handle, frame); });
    }
    // Every thread must be joined before the vector goes, as destroying a joinable std::thread
    // ends the process.
    for (std::thread& t : threads) t.join();
    return 1;
}

namespace {

struct BandRun {
    BandWorker worker;
    FilterDescriptor* handle;
    FrameInfo* frame;
};

void CallBandWorker(void* context, int32_t index, int32_t count) {
    const BandRun* run = static_cast<const BandRun*>(context);
    run->worker(index, count, run->handle, run->frame);
}

}  // namespace

int32_t MORVINTA_CDECL RunBandsOnPool(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame) {
    // The run lives on this stack and the pool gets only its address, so no band may outlast the
    // call.
    BandRun run{worker, handle, frame};
    morvinta::kit::RunOnThreadPool(*static_cast<morvinta::kit::ThreadPool*>(morvinta::testing::HandleOf(handle).runnerContext),
                                   CallBandWorker, &run);
    return 1;
}

void OfferPool(morvinta::testing::Handle& handle, morvinta::kit::ThreadPool& pool) {
    morvinta::testing::SetRunner(handle, RunBandsOnPool, &pool);
}
