// A pool of threads for timing: its threads live as long as the pool, so a
// run costs a wake-up rather than thread start-up, as in a real host.
#ifndef MORVINTA_BENCH_POOL_RUNNER_H
#define MORVINTA_BENCH_POOL_RUNNER_H

#include <cstdint>

struct WorkerPool;

// `threads` in all: the calling thread of each run takes index 0.
WorkerPool* StartWorkerPool(int32_t threads);
void StopWorkerPool(WorkerPool* pool);

int32_t PoolThreads(const WorkerPool* pool);

// Calls task(context, index, count) for every index 0 to count - 1, count
// being the pool's threads, each on a thread of its own; returns when all
// have finished.
using PoolTask = void (*)(void* context, int32_t index, int32_t count);
void RunOnWorkerPool(WorkerPool* pool, PoolTask task, void* context);

#endif  // MORVINTA_BENCH_POOL_RUNNER_H
