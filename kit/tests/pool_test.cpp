// The persistent pool: every index once per run on the same threads, any
// size from 1 to 256, strips shared among more threads than there are, a
// busy pool told apart, and the filter's service on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "morvinta/filter_table.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/pool.h"
#include "testhost.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

using namespace morvinta::kit;

constexpr int32_t kThreads = 5;

struct RunLog {
    std::atomic<int32_t> calls[kThreads];
    std::atomic<int32_t> wrongCount{0};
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

TEST(KitPool, CallsEveryIndexOnceOnTheSameThreadsEveryRun) {
    ThreadPool pool;
    std::string error;
    ASSERT_TRUE(StartThreadPool(pool, kThreads, error)) << error;
    std::vector<std::thread::id> firstThreads;
    for (int run = 0; run < 20; ++run) {
        RunLog log;
        for (auto& calls : log.calls) calls = 0;
        RunOnThreadPool(pool, LogCall, &log);
        // Everything the tasks wrote is visible once the run returns.
        for (int32_t index = 0; index < kThreads; ++index) ASSERT_EQ(log.calls[index], 1) << "run " << run;
        EXPECT_EQ(log.wrongCount, 0);
        EXPECT_EQ(log.threadOf[0], std::this_thread::get_id());
        std::vector<std::thread::id> threads(log.threadOf, log.threadOf + kThreads);
        EXPECT_EQ(std::set<std::thread::id>(threads.begin(), threads.end()).size(), size_t{kThreads});
        if (run == 0) firstThreads = threads;
        EXPECT_EQ(threads, firstThreads) << "a run started new threads";
    }
    StopThreadPool(pool);
}

void Count(void* context, int32_t, int32_t) { ++*static_cast<std::atomic<int32_t>*>(context); }

// Started again, the pool's new threads wait for the next run rather than
// repeat the last one; a pool of one runs on the caller alone.
TEST(KitPool, StartedAgainRunsOnlyWhatItIsGiven) {
    ThreadPool pool;
    std::atomic<int32_t> first{0}, second{0}, alone{0};
    std::string error;
    ASSERT_TRUE(StartThreadPool(pool, 3, error)) << error;
    RunOnThreadPool(pool, Count, &first);
    ASSERT_TRUE(StartThreadPool(pool, 4, error)) << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // time for the new threads to look for work
    RunOnThreadPool(pool, Count, &second);
    ASSERT_TRUE(StartThreadPool(pool, 1, error)) << error;
    EXPECT_TRUE(pool.threads.empty());
    RunOnThreadPool(pool, Count, &alone);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 4);
    EXPECT_EQ(alone, 1);
}

struct StripLog {
    int32_t threads;
    std::vector<std::atomic<int32_t>> runs;
    std::atomic<int32_t> badThread{0};
    std::atomic<int32_t> overlapping{0};
    std::vector<std::atomic<int32_t>> inUse;  // strips now running per thread index
    explicit StripLog(int32_t strips, int32_t count)
        : threads(count), runs(static_cast<size_t>(strips)), inUse(static_cast<size_t>(count)) {}
};

void LogStrip(void* context, int32_t strip, int32_t thread) {
    StripLog& log = *static_cast<StripLog*>(context);
    if (thread < 0 || thread >= log.threads) {
        ++log.badThread;
        return;
    }
    if (++log.inUse[static_cast<size_t>(thread)] != 1) ++log.overlapping;
    ++log.runs[static_cast<size_t>(strip)];
    --log.inUse[static_cast<size_t>(thread)];
}

// 1 and 256 threads, and more threads than strips: every strip runs once,
// on a thread index below the job's (which may be fewer than the pool's),
// never two at once on one index.
TEST(KitPool, SharesStripsAmongAnyNumberOfThreads) {
    const struct {
        int32_t threads, strips, buffers;
    } cases[] = {{1, 7, 1}, {2, 1, 2}, {3, 0, 3}, {16, 3, 16}, {8, 200, 8}, {256, 40, 256}, {256, 1000, 256},
                 {8, 100, 3}, {8, 100, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.strips << " strips, " << c.buffers
                                        << " buffers");
        ThreadPool pool;
        std::string error;
        ASSERT_TRUE(StartThreadPool(pool, c.threads, error)) << error;
        for (int repeat = 0; repeat < 3; ++repeat) {
            StripLog log(c.strips, c.buffers);
            RunStripsOnPool(&pool, c.strips, c.buffers, LogStrip, &log);
            for (int32_t strip = 0; strip < c.strips; ++strip) ASSERT_EQ(log.runs[static_cast<size_t>(strip)], 1);
            EXPECT_EQ(log.badThread, 0);
            EXPECT_EQ(log.overlapping, 0);
        }
    }
}

// Runs that share out strips end without waiting for a thread that has not
// woken yet; that thread must then leave the ended run alone and still take
// its part in the next run, whichever kind it is.
TEST(KitPool, StripRunsAndEveryIndexRunsFollowEachOther) {
    ThreadPool pool;
    std::string error;
    ASSERT_TRUE(StartThreadPool(pool, 8, error)) << error;
    for (int round = 0; round < 300; ++round) {
        const int32_t strips = 1 + round % 23;
        StripLog log(strips, 8);
        RunStripsOnPool(&pool, strips, 8, LogStrip, &log);
        for (int32_t strip = 0; strip < strips; ++strip) ASSERT_EQ(log.runs[static_cast<size_t>(strip)], 1);
        ASSERT_EQ(log.overlapping, 0);
        if (round % 3 == 0) {
            std::atomic<int32_t> count{0};
            RunOnThreadPool(pool, Count, &count);
            ASSERT_EQ(count, 8) << "round " << round;
        }
    }
}

struct Nested {
    ThreadPool* pool;
    std::atomic<int32_t> innerRan{0};
    std::atomic<int32_t> refused{0};
    std::atomic<int32_t> stripsOnCaller{0};
    std::thread::id caller;
};

void InnerStrip(void* context, int32_t, int32_t thread) {
    Nested& nested = *static_cast<Nested*>(context);
    if (thread == 0) ++nested.stripsOnCaller;
}

// Called from inside a run, as a host that nests its calls would, on the
// thread that started the run and on a pool thread: a try-run is refused at
// once instead of waiting for itself, and strips then run on the calling
// thread.
void NestedRun(void* context, int32_t index, int32_t) {
    Nested& nested = *static_cast<Nested*>(context);
    if (index > 1) return;
    if (!TryRunOnThreadPool(*nested.pool, Count, &nested.innerRan)) ++nested.refused;
    RunStripsOnPool(nested.pool, 6, 4, InnerStrip, &nested);
}

TEST(KitPool, BusyPoolIsToldApartAndStripsFallBackToTheCaller) {
    ThreadPool pool;
    std::string error;
    ASSERT_TRUE(StartThreadPool(pool, 4, error)) << error;
    Nested nested;
    nested.pool = &pool;
    RunOnThreadPool(pool, NestedRun, &nested);
    EXPECT_EQ(nested.refused, 2);
    EXPECT_EQ(nested.innerRan, 0);
    EXPECT_EQ(nested.stripsOnCaller, 12);
    // Idle again, the try-run runs.
    std::atomic<int32_t> ran{0};
    EXPECT_TRUE(TryRunOnThreadPool(pool, Count, &ran));
    EXPECT_EQ(ran, 4);
}

// Many callers at once take turns: each run sees all of its indices.
TEST(KitPool, RunsFromSeveralThreadsTakeTurns) {
    ThreadPool pool;
    std::string error;
    ASSERT_TRUE(StartThreadPool(pool, 3, error)) << error;
    std::atomic<int32_t> total{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([&] {
            for (int run = 0; run < 25; ++run) {
                std::atomic<int32_t> count{0};
                RunOnThreadPool(pool, Count, &count);
                total += count == 3 ? 1 : 0;
            }
        });
    }
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(total, 100);
}

// The pool as the filter's RunMultiThreaded gives what the calling thread
// alone gives.
TEST(KitPool, ServesTheFilterAsItsMultiThreadService) {
    const int32_t width = 31, height = 23;
    std::vector<YcPixel> input(static_cast<size_t>(width * height));
    uint32_t seed = 3;
    for (YcPixel& p : input) {
        seed = seed * 1103515245u + 12345u;
        p = YcPixel{static_cast<int16_t>((seed >> 16) & 1 ? 4096 : 0), static_cast<int16_t>((seed >> 8) % 512),
                    static_cast<int16_t>(seed % 300)};
    }
    using morvinta::testing::Handle;
    using morvinta::testing::InitHandle;
    using morvinta::testing::WriteSettings;
    auto filtered = [&](Handle& handle) {
        std::vector<YcPixel> image = input, scratch(input.size(), YcPixel{7, 7, 7});
        FrameInfo frame{0, image.data(), scratch.data(), width, height, width};
        handle.filter.processFrame(&handle.filter, &frame);
        return std::vector<YcPixel>(frame.current, frame.current + input.size());
    };
    for (bool showEdges : {false, true}) {
        Handle alone;
        InitHandle(alone, *GetFilterTable());
        Settings s = DefaultSettings();
        s.angleMask = 0;
        s.passCount = 3;
        s.showEdges = showEdges;
        WriteSettings(alone, s);
        const std::vector<YcPixel> single = filtered(alone);
        bool changed = false;
        for (size_t i = 0; i < input.size(); ++i) changed |= single[i].y != input[i].y;
        EXPECT_TRUE(changed) << "the settings must give the filter something to do";
        for (int32_t threads : {2, 8, 40}) {
            ThreadPool pool;
            std::string error;
            ASSERT_TRUE(StartThreadPool(pool, threads, error)) << error;
            Handle handle;
            InitHandle(handle, *GetFilterTable());
            WriteSettings(handle, s);
            OfferPool(handle, pool);
            const std::vector<YcPixel> many = filtered(handle);
            bool same = true;
            for (size_t i = 0; i < input.size(); ++i) {
                same &= many[i].y == single[i].y && many[i].cb == single[i].cb && many[i].cr == single[i].cr;
            }
            EXPECT_TRUE(same) << threads << " threads" << (showEdges ? ", preview" : "");
        }
    }
}

}  // namespace

#if defined(__linux__)
// One per core means one per core the caller may use: a thread held to one
// CPU (as under taskset or a container's CPU set) gets one, and with its CPUs
// given back, as many as it had. Run on a thread of its own, whose affinity
// the test may change without touching the rest of the test program.
TEST(KitPool, OnePerCoreCountsTheCoresTheCallerMayUse) {
    int32_t alone = 0, before = 0, after = 0, expectedBefore = 0;
    std::thread([&] {
        cpu_set_t mine;
        ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
        expectedBefore = std::min(CPU_COUNT(&mine), static_cast<int>(kMaxThreads));
        before = ThreadsFor(0);
        int first = 0;
        while (!CPU_ISSET(first, &mine)) ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        alone = ThreadsFor(0);
        ASSERT_EQ(sched_setaffinity(0, sizeof mine, &mine), 0);
        after = ThreadsFor(0);
    }).join();
    EXPECT_EQ(before, expectedBefore);
    EXPECT_EQ(alone, 1);
    EXPECT_EQ(after, expectedBefore);
    EXPECT_EQ(ThreadsFor(3), 3);
    EXPECT_EQ(ThreadsFor(kMaxThreads + 1), kMaxThreads);
}
#endif
