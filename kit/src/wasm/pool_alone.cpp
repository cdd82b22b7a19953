// The pool's calls where no thread can be started (WebAssembly without
// threads): every pool is the calling thread alone, and every run takes its
// turn on it, as a pool whose threads the system refused does.
#include "morvinta/kit/pool.h"


#include "morvinta/kit/strips.h"

namespace morvinta::kit {

ThreadPool::~ThreadPool() = default;

bool StartThreadPool(ThreadPool& pool, int32_t count, std::string& error) {
    pool.count = 1;
    if (count <= 1) return true;
    error = "this build has no threads";
    return false;
}

void RunOnThreadPool(ThreadPool&, PoolTask task, void* context) { task(context, 0, 1); }

bool TryRunOnThreadPool(ThreadPool& pool, PoolTask task, void* context) {
    RunOnThreadPool(pool, task, context);
    return true;
}

void StopThreadPool(ThreadPool& pool) { pool.count = 1; }

void RunStripsOnPool(void*, int32_t strips, int32_t threads, StripTask task, void* context) {
    RunStripsInTurn(nullptr, strips, threads, task, context);
}

int32_t ThreadsFor(int32_t requested) {
    if (requested >= 1) return requested > kMaxThreads ? kMaxThreads : requested;
    return 1;
}

bool StartStreamPool(Stream& stream, int32_t threads, std::string& error) {
    ReleaseStreamResources(stream);
    if (threads <= 1) return true;
    error = "this build has no threads";
    return false;
}

}  // namespace morvinta::kit
