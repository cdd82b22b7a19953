// The persistent pool behind RunMultiThreaded.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "thread_pool.h"

namespace {

// Runs small callbacks on the pool and checks which threads call them and how often. A pool is
// started with a thread count, given runs that each pass a callback and a context pointer, and
// then stopped. The caller takes index 0 itself, so a pool of one has no threads of its own.
// Callbacks record what they see in the context, and the test thread checks it after the run
// returns.
constexpr int32_t kThreads = 5;

struct RunLog {
    std::atomic<int32_t> calls[kThreads];
    std::atomic<int32_t> wrongCount{0};
    // Plain, not atomic: each index writes its own slot, and the slots are read after the run has
    // returned.
    std::thread::id threadOf[kThreads];
};

void LogCall(void* context, int32_t index, int32_t count) {
    RunLog& log = *static_cast<RunLog*>(context);
    if (count != kThreads) ++log.wrongCount;
    // The slow ones show whether the run waits for everyone.
    if (index % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    log.threadOf[index] = std::this_thread::get_id();
    ++log.calls[index];
}

TEST(ThreadPool, CallsEveryIndexOnceOnTheSameThreadsEveryRun) {
    ThreadPool pool;
    std::string error;
    ASSERT_TRUE(StartThreadPool(pool, kThreads, error)) << error;
    std::vector<std::thread::id> firstThreads;
    for (int run = 0; run < 20; ++run) {
        RunLog log;
        // The array has no initialiser of its own, so the counters are zeroed before the pool can
        // touch them.
        for (auto& calls : log.calls) calls = 0;
        RunOnThreadPool(pool, LogCall, &log);
        // Everything the tasks wrote is visible once the run returns.
        for (int32_t index = 0; index < kThreads; ++index) ASSERT_EQ(log.calls[index], 1) << "run " << run;
        EXPECT_EQ(log.wrongCount, 0);
        EXPECT_EQ(log.threadOf[0], std::this_thread::get_id());
        std::vector<std::thread::id> threads(log.threadOf, log.threadOf + kThreads);
        for (int32_t a = 0; a < kThreads; ++a) {
            for (int32_t b = a + 1; b < kThreads; ++b) EXPECT_NE(threads[a], threads[b]);
        }
        if (run == 0) firstThreads = threads;
        // Compares index by index, so each index must also keep its thread from run to run.
        EXPECT_EQ(threads, firstThreads) << "a run started new threads";
    }
    StopThreadPool(pool);
}

void Count(void* context, int32_t, int32_t) { ++*static_cast<std::atomic<int32_t>*>(context); }

// Started again, the pool's new threads wait for the next run rather than
// repeat the last one.
TEST(ThreadPool, StartedAgainRunsOnlyWhatItIsGiven) {
    ThreadPool pool;
    std::atomic<int32_t> first{0}, second{0};
    std::string error;
    ASSERT_TRUE(StartThreadPool(pool, 3, error)) << error;
    RunOnThreadPool(pool, Count, &first);
    // Starts the pool again without stopping it first; the new count of four replaces the three.
    ASSERT_TRUE(StartThreadPool(pool, 4, error)) << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // time for the new threads to look for work
    RunOnThreadPool(pool, Count, &second);
    // A new thread that mistook the finished run for fresh work would push this above 3.
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 4);
    StopThreadPool(pool);
}

TEST(ThreadPool, OneThreadRunsOnTheCaller) {
    ThreadPool pool;
    std::string error;
    ASSERT_TRUE(StartThreadPool(pool, 1, error)) << error;
    // With one thread the caller does all the work, so no thread is created.
    EXPECT_TRUE(pool.threads.empty());
    std::thread::id seen;
    int32_t seenCount = 0;
    struct Probe {
        std::thread::id* id;
        int32_t* count;
    } probe{&seen, &seenCount};
    RunOnThreadPool(
        pool,
        [](void* context, int32_t, int32_t count) {
            Probe& p = *static_cast<Probe*>(context);
            *p.id = std::this_thread::get_id();
            *p.count = count;
        },
        &probe);
    EXPECT_EQ(seen, std::this_thread::get_id());
    EXPECT_EQ(seenCount, 1);
}

}  // namespace
