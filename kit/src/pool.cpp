#include "morvinta/kit/pool.h"

#include <atomic>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

namespace morvinta::kit {

namespace {

// `seen` is the run count when the thread was started: it waits for the next run.
void PoolThreadMain(ThreadPool* pool, int32_t index, uint64_t seen) {
    for (;;) {
        PoolTask task;
        void* context;
        int32_t count;
        bool sharing;
        {
            std::unique_lock<std::mutex> lock(pool->mutex);
            pool->wake.wait(lock, [&] { return pool->stopping || pool->generation != seen; });
            if (pool->stopping) return;
            seen = pool->generation;
            sharing = pool->sharing;
            // Woken too late for a sharing run: its work is done and its
            // context may be gone.
            if (sharing && pool->closed) continue;
            if (sharing) ++pool->inside;
            task = pool->task;
            context = pool->context;
            count = pool->count;
        }
        task(context, index, count);
        {
            std::lock_guard<std::mutex> lock(pool->mutex);
            if (sharing) {
                if (--pool->inside == 0) pool->finished.notify_one();
            } else if (--pool->unfinished == 0) {
                pool->finished.notify_one();
            }
        }
    }
}

// Takes the pool for a run, a start or a stop: waits for the one under way,
// or with `wait` false gives up at once.
bool Take(ThreadPool& pool, bool wait) {
    std::unique_lock<std::mutex> lock(pool.mutex);
    if (wait) {
        pool.idle.wait(lock, [&] { return !pool.busy; });
    } else if (pool.busy) {
        return false;
    }
    pool.busy = true;
    return true;
}

void Give(ThreadPool& pool) {
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.busy = false;
    pool.idle.notify_one();
}

// Ends and joins the threads of a taken pool.
void StopTaken(ThreadPool& pool) {
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.stopping = true;
        pool.wake.notify_all();
    }
    for (std::thread& thread : pool.threads) thread.join();
    pool.threads.clear();
    pool.count = 1;
}

// One run of a taken pool in which every index takes part.
void RunTaken(ThreadPool& pool, PoolTask task, void* context) {
    const int32_t helpers = pool.count - 1;
    if (helpers > 0) {
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.task = task;
        pool.context = context;
        pool.sharing = false;
        pool.closed = false;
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

struct StripShare {
    StripTask task;
    void* context;
    int32_t strips;
    int32_t threads;  // indices that may take strips
    std::atomic<int32_t> next{0};
};

// Every thread takes the next strip until none is left, so that a slow
// strip holds up no other, nor a thread the system has not yet woken.
void TakeStrips(void* context, int32_t index, int32_t) {
    StripShare& share = *static_cast<StripShare*>(context);
    if (index >= share.threads) return;
    for (;;) {
        const int32_t strip = share.next.fetch_add(1, std::memory_order_relaxed);
        if (strip >= share.strips) return;
        share.task(share.context, strip, index);
    }
}

}  // namespace

ThreadPool::~ThreadPool() { StopThreadPool(*this); }

bool StartThreadPool(ThreadPool& pool, int32_t count, std::string& error) {
    Take(pool, true);
    StopTaken(pool);
    pool.count = count < 1 ? 1 : count;
    pool.stopping = false;
    try {
        pool.threads.reserve(static_cast<size_t>(pool.count - 1));
        for (int32_t index = 1; index < pool.count; ++index) {
            pool.threads.emplace_back(PoolThreadMain, &pool, index, pool.generation);
        }
    } catch (const std::system_error& failure) {
        error = failure.code().message();
    } catch (const std::bad_alloc&) {
        error = "not enough memory";
    }
    const bool started = static_cast<int32_t>(pool.threads.size()) == pool.count - 1;
    if (!started) StopTaken(pool);
    Give(pool);
    return started;
}

void RunOnThreadPool(ThreadPool& pool, PoolTask task, void* context) {
    Take(pool, true);
    RunTaken(pool, task, context);
    Give(pool);
}

bool TryRunOnThreadPool(ThreadPool& pool, PoolTask task, void* context) {
    if (!Take(pool, false)) return false;
    RunTaken(pool, task, context);
    Give(pool);
    return true;
}

void StopThreadPool(ThreadPool& pool) {
    Take(pool, true);
    StopTaken(pool);
    Give(pool);
}

void RunStripsOnPool(void* runner, int32_t strips, int32_t threads, StripTask task, void* context) {
    ThreadPool& pool = *static_cast<ThreadPool*>(runner);
    if (strips <= 1 || pool.count <= 1 || threads <= 1) {
        RunStripsInTurn(nullptr, strips, threads, task, context);
        return;
    }
    StripShare share;
    share.task = task;
    share.context = context;
    share.strips = strips;
    share.threads = threads;
    if (!Take(pool, false)) {
        RunStripsInTurn(nullptr, strips, threads, task, context);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.task = TakeStrips;
        pool.context = &share;
        pool.sharing = true;
        pool.closed = false;
        pool.inside = 0;
        ++pool.generation;
        pool.wake.notify_all();
    }
    TakeStrips(&share, 0, pool.count);
    // Every strip is taken; those still running belong to threads inside the
    // run. Once none is inside, the run closes, and a thread that wakes after
    // that leaves it alone.
    {
        std::unique_lock<std::mutex> lock(pool.mutex);
        pool.finished.wait(lock, [&] { return pool.inside == 0; });
        pool.closed = true;
    }
    Give(pool);
}

}  // namespace morvinta::kit

namespace morvinta::kit {

namespace {

// The cores this thread may run on: under taskset, a container's set of CPUs
// or a batch system's share that is fewer than the machine has, and a thread
// for each of the machine's would only queue for them.
unsigned UsableCores() {
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) return static_cast<unsigned>(count);
    }
#endif
    return std::thread::hardware_concurrency();
}

}  // namespace

int32_t ThreadsFor(int32_t requested) {
    if (requested >= 1) return requested > kMaxThreads ? kMaxThreads : requested;
    const unsigned cores = UsableCores();
    if (cores == 0) return 1;
    return cores > static_cast<unsigned>(kMaxThreads) ? kMaxThreads : static_cast<int32_t>(cores);
}

bool StartStreamPool(Stream& stream, int32_t threads, std::string& error) {
    ReleaseStreamResources(stream);
    if (threads <= 1) return true;
    ThreadPool* pool = new (std::nothrow) ThreadPool;
    if (pool == nullptr) {
        error = "not enough memory for a thread pool";
        return false;
    }
    const bool started = StartThreadPool(*pool, threads < kMaxThreads ? threads : kMaxThreads, error);
    stream.runner = pool;
    stream.releaseRunner = [](void* runner) { delete static_cast<ThreadPool*>(runner); };
    stream.runStrips = RunStripsOnPool;
    stream.threads = pool->count;
    return started;
}

}  // namespace morvinta::kit
