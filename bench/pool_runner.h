// A host-style multi-thread runner for timing: its threads live as long as
// the pool, so a run costs a wake-up rather than thread start-up, as in a
// real host.
#ifndef MORVINTA_BENCH_POOL_RUNNER_H
#define MORVINTA_BENCH_POOL_RUNNER_H

#include <cstdint>

#include "morvinta/host.h"
#include "morvinta/testhost.h"

struct WorkerPool;

// `threads` in all: the calling thread of each run takes index 0.
WorkerPool* StartWorkerPool(int32_t threads);
void StopWorkerPool(WorkerPool* pool);

// A test host whose RunMultiThreaded slot runs on `pool`.
struct PoolHost {
    TestHost host;  // first, so that the runner finds the pool from the handle
    WorkerPool* pool;
};

void InitPoolHost(PoolHost& host, WorkerPool* pool);

int32_t MORVINTA_CDECL RunOnPool(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame);

#endif  // MORVINTA_BENCH_POOL_RUNNER_H
