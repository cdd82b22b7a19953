/*
 * Keeps threads - 1 members asleep between runs and lets the calling thread do index 0's share. A
 * run publishes its task under the mutex, raises the generation and wakes the members; the last
 * one to finish signals the caller. There is room for one run at a time, so runs must not overlap,
 * and stopping comes after the last run has returned.
 */
#include "pool_runner.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct WorkerPool {
    int32_t threads = 1;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    uint64_t generation = 0;  // bumped for every run
    int32_t pending = 0;      // pool threads still in the current run
    bool stopping = false;
    PoolTask task = nullptr;
    void* context = nullptr;
    std::vector<std::thread> members;
};

namespace {

void ServePool(WorkerPool* pool, int32_t index) {
    uint64_t seen = 0;
    for (;;) {
        PoolTask task;
        void* context;
        {
            std::unique_lock<std::mutex> lock(pool->mutex);
            // Comparing generations means a wake-up sent before this member waits is not lost: a
            // late starter finds 1 against its own 0.
            pool->wake.wait(lock, [&] { return pool->stopping || pool->generation != seen; });
            if (pool->stopping) return;
            seen = pool->generation;
            task = pool->task;
            context = pool->context;
        }
        // The task runs with the mutex released, so members work side by side.
        task(context, index, pool->threads);
        std::lock_guard<std::mutex> lock(pool->mutex);
        if (--pool->pending == 0) pool->done.notify_one();
    }
}

}  // namespace

WorkerPool* StartWorkerPool(int32_t threads) {
    auto* pool = new WorkerPool;
    pool->threads = threads < 1 ? 1 : threads;
    for (int32_t i = 1; i < pool->threads; ++i) pool->members.emplace_back(ServePool, pool, i);
    return pool;
}

void StopWorkerPool(WorkerPool* pool) {
    {
        std::lock_guard<std::mutex> lock(pool->mutex);
        pool->stopping = true;
    }
    pool->wake.notify_all();
    for (std::thread& t : pool->members) t.join();
    delete pool;
}

int32_t PoolThreads(const WorkerPool* pool) { return pool->threads; }

void RunOnWorkerPool(WorkerPool* pool, PoolTask task, void* context) {
    {
        std::lock_guard<std::mutex> lock(pool->mutex);
        pool->task = task;
        pool->context = context;
        // Set under the same lock as the generation, before a member can count down. With one
        // thread it is 0 and the final wait returns at once.
        pool->pending = pool->threads - 1;
        ++pool->generation;
    }
    pool->wake.notify_all();
    task(context, 0, pool->threads);
    std::unique_lock<std::mutex> lock(pool->mutex);
    pool->done.wait(lock, [&] { return pool->pending == 0; });
}
