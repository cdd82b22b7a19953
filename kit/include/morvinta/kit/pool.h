// A persistent pool of threads for hosts that have none of their own to
// offer: started once, woken for every run, the calling thread taking part
// as index 0. It serves as the strip processor's runner.
#ifndef MORVINTA_KIT_POOL_H
#define MORVINTA_KIT_POOL_H

#include <cstdint>
#include <string>

// WebAssembly without threads (the browser tuner): the same calls, and every
// pool is of the calling thread alone (src/wasm/pool_alone.cpp).
#if defined(__wasi__)
#define MORVINTA_KIT_POOL_ALONE 1
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#endif

#include "morvinta/kit/stream.h"
#include "morvinta/kit/strips.h"

namespace morvinta::kit {

using PoolTask = void (*)(void* context, int32_t index, int32_t count);

struct ThreadPool {
    int32_t count = 1;  // participants, the caller included
#if !defined(MORVINTA_KIT_POOL_ALONE)
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    uint64_t generation = 0;  // counts runs; a change wakes the threads
    int32_t unfinished = 0;   // pool threads still to finish a run that needs every index
    // A run that shares out work (strips) needs no thread in particular: it
    // ends once the work is done and no thread is inside it, and a thread
    // that wakes later finds it closed and leaves it alone.
    bool sharing = false;
    int32_t inside = 0;       // threads inside a sharing run
    bool closed = false;      // the sharing run has ended
    bool stopping = false;
    PoolTask task = nullptr;
    void* context = nullptr;
    std::condition_variable idle;  // a run has ended
    bool busy = false;             // a run (or a start or stop) is under way; guarded by `mutex`
#endif

    ThreadPool() = default;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;
    ~ThreadPool();
};

// Starts count - 1 threads (count from 1 on). When the system cannot start
// them all, stops those it started, leaves a pool of the calling thread alone
// and returns false with the system's reason in `error`. Never throws.
bool StartThreadPool(ThreadPool& pool, int32_t count, std::string& error);

// Calls task(context, i, count) for every i from 0 to count - 1, index 0 on
// the calling thread and the others at the same time on the pool's threads,
// and returns when all have finished. Runs from several threads at once take
// turns.
void RunOnThreadPool(ThreadPool& pool, PoolTask task, void* context);

// The same, unless a run is already under way: then it runs nothing and
// returns false at once, so that a caller that may have been called from
// inside a run (a plug-in whose host nests its calls), even on the thread
// that started it, can work alone instead. RunOnThreadPool from inside a run
// would wait for itself.
bool TryRunOnThreadPool(ThreadPool& pool, PoolTask task, void* context);

// Ends and joins the threads; the pool may be started again afterwards.
void StopThreadPool(ThreadPool& pool);

// A RunStripsFn: `runner` is the ThreadPool. Each of its threads with an
// index below `threads` takes the next strip not yet taken until none is
// left. When the pool is busy with another run, every strip runs on the
// calling thread as thread 0, so such a call needs buffers that no run in
// progress uses.
void RunStripsOnPool(void* runner, int32_t strips, int32_t threads, StripTask task, void* context);

// Threads for a request of `requested`: itself when 1 or more, else one per
// core this thread may run on (its CPU affinity, on Linux; at most kMaxThreads).
int32_t ThreadsFor(int32_t requested);

// Gives the stream a pool of `threads` threads (at most kMaxThreads), the
// calling thread among them, started now and owned by the stream; any pool it
// had is stopped first, with its strip buffers. 1 gives no pool: the strips
// run in turn on the calling thread. The stream need not be open yet. When
// the system cannot start the threads, the stream keeps filtering on the
// calling thread alone and the call returns false with the reason in `error`.
bool StartStreamPool(Stream& stream, int32_t threads, std::string& error);

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_POOL_H
