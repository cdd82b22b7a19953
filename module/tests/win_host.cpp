/*
 * Plays the host for the module under test. InitWinHost fills a handle and installs two services,
 * which get back from the handle to the WinHost around it and record there what happened. The
 * runner starts one Windows thread per index, and each calls the worker at the chosen stack
 * offset. Checks read the counters afterwards.
 */
#include "win_host.h"

#include <cstring>
#include <vector>

#include "stack_offset_call.h"

namespace {

// Valid only while the filter descriptor lies at the very start of WinHost; a member put before
// kit would break every service.
WinHost& HostOfHandle(FilterDescriptor* handle) { return *reinterpret_cast<WinHost*>(handle); }

// CreateThread passes a single pointer, so everything one worker call needs is gathered here.
struct WorkerCall {
    BandWorker worker;
    int32_t index;
    int32_t count;
    FilterDescriptor* handle;
    FrameInfo* frame;
    uint32_t stackOffset;
};

DWORD WINAPI RunWorkerCall(LPVOID parameter) {
    const WorkerCall& call = *static_cast<const WorkerCall*>(parameter);
    CallAtStackOffset(call.stackOffset, call.worker, call.index, call.count, call.handle, call.frame);
    // Counted after the worker returns, and atomically, as several threads may finish at once.
    InterlockedIncrement(&HostOfHandle(call.handle).workerCalls);
    return 0;
}

// Starts one thread per index, all of them before waiting for any, and
// returns when every one has finished, as the host's service does.
int32_t MORVINTA_CDECL RunOnWindowsThreads(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame) {
    WinHost& host = HostOfHandle(handle);
    InterlockedIncrement(&host.runCount);
    const int32_t count = host.threadCount;  // started; each is told bandCountTold
    // Full size from the start: each thread keeps a pointer to its element, which a growing vector
    // would move.
    std::vector<WorkerCall> calls(static_cast<size_t>(count));
    std::vector<HANDLE> threads;
    for (int32_t index = 0; index < count; ++index) {
        calls[static_cast<size_t>(index)] =
            WorkerCall{worker, index, host.bandCountTold, handle, frame, host.stackOffset};
        HANDLE thread = CreateThread(nullptr, 0, RunWorkerCall, &calls[static_cast<size_t>(index)], 0, nullptr);
        // A thread that could not be started is left out of the wait, and shows as a workerCalls
        // total below threadCount.
        if (thread != nullptr) threads.push_back(thread);
    }
    for (HANDLE thread : threads) {
        // The threads read from calls, so this function must not return before the last one ends.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    return 1;
}

int32_t MORVINTA_CDECL CountRefresh(FilterDescriptor* handle) {
    WinHost& host = HostOfHandle(handle);
    InterlockedIncrement(&host.refreshCount);
    host.refreshHandle = handle;
    // A copy, because the sliders may change again after the refresh, and the check needs their
    // values at this moment.
    std::memcpy(host.slidersAtRefresh, host.kit.sliderValues, sizeof host.kit.sliderValues);
    return 1;
}

}  // namespace

// The services go in after InitHandle has built the handle. A check may change bandCountTold
// afterwards to tell workers a count other than the threads started.
void InitWinHost(WinHost& host, const FilterDescriptor& descriptor, int32_t threads, uint32_t stackOffset) {
    morvinta::testing::InitHandle(host.kit, descriptor);
    host.kit.services.refreshWindow = CountRefresh;
    morvinta::testing::SetRunner(host.kit, threads > 0 ? RunOnWindowsThreads : nullptr, &host);
    host.threadCount = threads;
    host.bandCountTold = threads;
    host.stackOffset = stackOffset;
    host.runCount = 0;
    host.workerCalls = 0;
    host.refreshCount = 0;
    host.refreshHandle = nullptr;
    std::memset(host.slidersAtRefresh, 0, sizeof host.slidersAtRefresh);
}
