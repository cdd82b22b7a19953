/*
 * Runs one task function on the caller and a set of waiting threads, publishing each run through
 * fields guarded by the pool's mutex. RunOnThreadPool stores the task, raises `generation` and
 * wakes the threads; each copies the run, works unlocked and lowers `unfinished`, and the last one
 * releases the caller. StopThreadPool sets `stopping` and joins, which StartThreadPool does first,
 * so a restart never mixes old and new threads.
 */
#include "thread_pool.h"

#include <system_error>

namespace {

// `seen` is the run count when the thread was started: it waits for the next run.
void PoolThreadMain(ThreadPool* pool, int32_t index, uint64_t seen) {
    for (;;) {
        PoolTask task;
        void* context;
        int32_t count;
        {
            std::unique_lock<std::mutex> lock(pool->mutex);
            pool->wake.wait(lock, [&] { return pool->stopping || pool->generation != seen; });
            if (pool->stopping) return;
            seen = pool->generation;
            task = pool->task;
            context = pool->context;
            count = pool->count;
        }
        task(context, index, count);
        {
            std::lock_guard<std::mutex> lock(pool->mutex);
            if (--pool->unfinished == 0) pool->finished.notify_one();
        }
    }
}

}  // namespace

ThreadPool::~ThreadPool() { StopThreadPool(*this); }

bool StartThreadPool(ThreadPool& pool, int32_t count, std::string& error) {
    StopThreadPool(pool);
    pool.count = count < 1 ? 1 : count;
    pool.stopping = false;
    try {
        pool.threads.reserve(static_cast<size_t>(pool.count - 1));
        for (int32_t index = 1; index < pool.count; ++index) {
            // `generation` is not reset on a restart: after 5 runs, a thread begun with 0 would
            // take run 5 for a new one and call its old task.
            pool.threads.emplace_back(PoolThreadMain, &pool, index, pool.generation);
        }
    } catch (const std::system_error& failure) {
        error = failure.code().message();
        StopThreadPool(pool);
        return false;
    }
    return true;
}

void RunOnThreadPool(ThreadPool& pool, PoolTask task, void* context) {
    const int32_t helpers = pool.count - 1;
    if (helpers > 0) {
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.task = task;
        pool.context = context;
        pool.unfinished = helpers;
        ++pool.generation;
        pool.wake.notify_all();
    }
    task(context, 0, pool.count);
    if (helpers > 0) {
        std::unique_lock<std::mutex> lock(pool.mutex);
        pool.finished.wait(lock, [&] { return pool.unfinished == 0; });
    }
}

void StopThreadPool(ThreadPool& pool) {
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.stopping = true;
        pool.wake.notify_all();
    }
    for (std::thread& thread : pool.threads) thread.join();
    pool.threads.clear();
    // With count 1 a later run has no helpers and calls the task on the caller alone.
    pool.count = 1;
}
