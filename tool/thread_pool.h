// A fixed set of threads, started once and woken for every run, so that a
// pass costs no thread start. The calling thread takes part as index 0.
#ifndef MORVINTA_TOOL_THREAD_POOL_H
#define MORVINTA_TOOL_THREAD_POOL_H

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using PoolTask = void (*)(void* context, int32_t index, int32_t count);

struct ThreadPool {
    int32_t count = 1;  // participants, the caller included
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    uint64_t generation = 0;  // counts runs; a change wakes the threads
    int32_t unfinished = 0;   // pool threads still busy with the current run
    bool stopping = false;
    PoolTask task = nullptr;
    void* context = nullptr;

    ThreadPool() = default;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;
    ~ThreadPool();
};

// Starts count - 1 threads (count >= 1). When the system cannot start them
// all, stops those it started, leaves a pool of the calling thread alone and
// returns false with the system's reason in `error`.
bool StartThreadPool(ThreadPool& pool, int32_t count, std::string& error);

// Calls task(context, i, count) for every i from 0 to count - 1, index 0 on
// the calling thread, the others concurrently on the pool's threads, and
// returns when all have finished. One run at a time.
void RunOnThreadPool(ThreadPool& pool, PoolTask task, void* context);

// Ends and joins the threads; the pool may be started again afterwards.
void StopThreadPool(ThreadPool& pool);

#endif  // MORVINTA_TOOL_THREAD_POOL_H
