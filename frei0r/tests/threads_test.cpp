// Instances under concurrent calls: MLT updates one instance from several
// threads at once, one slice of a frame each, and a graph may hold two
// instances side by side.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "loaded_plugin.h"
#include "morvinta/kit/pool.h"

namespace morvinta::frei0r::test {
namespace {

// Wide enough that every slice is cut into several strips, so that the
// instance's pool has work for more than one thread.
constexpr uint32_t kWidth = 1700, kSliceHeight = 61;
constexpr int kSlices = 6;

// Slice `i` of a picture kSlices slices high.
Picture Slice(const Picture& whole, int i) {
    const size_t rows = kSliceHeight, begin = size_t(i) * rows * kWidth;
    return Picture(whole.begin() + static_cast<std::ptrdiff_t>(begin),
                   whole.begin() + static_cast<std::ptrdiff_t>(begin + rows * kWidth));
}

TEST(Threads, ConcurrentUpdatesOfOneInstanceEqualUpdatesOneByOne) {
    const Picture whole = TestPicture(kWidth, kSliceHeight * kSlices);
    const Settings settings = {{ThresholdAParam, 0.25}, {PassesParam, 0.5}};
    std::vector<Picture> expected;
    for (int i = 0; i < kSlices; ++i) expected.push_back(FilterOnce(kWidth, kSliceHeight, settings, Slice(whole, i)));

    const Plugin& plugin = LoadedPlugin();
    f0r_instance_t instance = plugin.construct(kWidth, kSliceHeight);
    ASSERT_NE(instance, nullptr);
    SetAll(instance, settings);
    for (int round = 0; round < 3; ++round) {
        std::vector<Picture> results(kSlices);
        std::vector<std::thread> threads;
        for (int i = 0; i < kSlices; ++i) {
            threads.emplace_back([&, i] { results[size_t(i)] = Update(instance, Slice(whole, i)); });
        }
        for (std::thread& thread : threads) thread.join();
        for (int i = 0; i < kSlices; ++i) EXPECT_TRUE(SamePicture(results[size_t(i)], expected[size_t(i)])) << "slice " << i;
    }
    plugin.destruct(instance);
}

TEST(Threads, TwoInstancesWithTheirOwnSettingsGiveTheirOwnResults) {
    const uint32_t height = kSliceHeight * kSlices;
    const Picture in = TestPicture(kWidth, height);
    const Settings first = {{ThresholdAParam, 0.25}, {ThresholdBParam, 0.625}};
    const Settings second = {{AngleMaskParam, 0.0}, {ShowEdgesParam, 1.0}};
    const Picture expectedFirst = FilterOnce(kWidth, height, first, in);
    const Picture expectedSecond = FilterOnce(kWidth, height, second, in);
    ASSERT_NE(expectedFirst, expectedSecond);

    const Plugin& plugin = LoadedPlugin();
    f0r_instance_t a = plugin.construct(kWidth, height);
    f0r_instance_t b = plugin.construct(kWidth, height);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SetAll(a, first);
    SetAll(b, second);
    std::atomic<int> wrong{0};
    auto run = [&](f0r_instance_t instance, const Picture& expected) {
        for (int frame = 0; frame < 4; ++frame) {
            if (Update(instance, in) != expected) wrong.fetch_add(1);
        }
    };
    std::thread threadA(run, a, std::cref(expectedFirst));
    std::thread threadB(run, b, std::cref(expectedSecond));
    threadA.join();
    threadB.join();
    EXPECT_EQ(wrong.load(), 0);
    plugin.destruct(a);
    plugin.destruct(b);
}

TEST(Threads, SettingsChangedDuringUpdatesApplyWholeToEachFrame) {
    const Picture in = TestPicture(kWidth, kSliceHeight);
    const Picture smoothed = FilterOnce(kWidth, kSliceHeight, {}, in);
    const Picture edges = FilterOnce(kWidth, kSliceHeight, {{ShowEdgesParam, 1.0}}, in);
    const Plugin& plugin = LoadedPlugin();
    f0r_instance_t instance = plugin.construct(kWidth, kSliceHeight);
    ASSERT_NE(instance, nullptr);
    std::atomic<bool> stop{false};
    std::thread toggler([&] {
        for (int i = 0; !stop.load(); ++i) SetAll(instance, {{ShowEdgesParam, i % 2 ? 1.0 : 0.0}});
    });
    std::atomic<int> mixed{0};
    std::vector<std::thread> updaters;
    for (int t = 0; t < 3; ++t) {
        updaters.emplace_back([&] {
            for (int frame = 0; frame < 8; ++frame) {
                const Picture out = Update(instance, in);
                if (out != smoothed && out != edges) mixed.fetch_add(1);
            }
        });
    }
    for (std::thread& updater : updaters) updater.join();
    stop = true;
    toggler.join();
    EXPECT_EQ(mixed.load(), 0) << "frames filtered with a mixture of settings";
    plugin.destruct(instance);
}

// Threads of this process, as the system lists them.
int ThreadCount() {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

// The count once it has settled at `expected`, or after a second.
int ThreadCountSettled(int expected) {
    int count = ThreadCount();
    for (int i = 0; i < 100 && count != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = ThreadCount();
    }
    return count;
}

TEST(Threads, PoolStartsAtTheFirstFrameAndStopsWithItsInstance) {
    const Plugin& plugin = LoadedPlugin();
    // A sanitizer's runtime starts a thread of its own with the process's
    // second one; start and end a thread first so that it is counted before.
    std::thread([] {}).join();
    const int before = ThreadCount();
    ASSERT_GT(before, 0);
    // GStreamer makes throw-away instances that never see a frame.
    f0r_instance_t idle = plugin.construct(640, 480);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(ThreadCount(), before);
    plugin.destruct(idle);

    const uint32_t height = kSliceHeight * kSlices;
    f0r_instance_t instance = plugin.construct(kWidth, height);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(ThreadCount(), before);
    Update(instance, TestPicture(kWidth, height));
    if (morvinta::kit::ThreadsFor(0) > 1) {
        EXPECT_GT(ThreadCount(), before);
    }
    plugin.destruct(instance);
    EXPECT_EQ(ThreadCountSettled(before), before);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Address space in use now, in bytes.
size_t AddressSpaceInUse() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    unsigned long pages = 0;
    const int read = std::fscanf(statm, "%lu", &pages);
    std::fclose(statm);
    return read == 1 ? pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// In a process whose address space leaves room for the strip buffers but for
// no thread's stack: 0 when the frame comes out as `expected` with no thread
// started, else a code that tells what went wrong.
int FilterWhereNoThreadCanStart(uint32_t height, const Settings& settings, const Picture& in,
                                const Picture& expected) {
    const size_t inUse = AddressSpaceInUse();
    const rlimit limit{inUse + (6u << 20), inUse + (6u << 20)};
    if (inUse == 0 || setrlimit(RLIMIT_AS, &limit) != 0) return 3;
    const Plugin& plugin = LoadedPlugin();
    f0r_instance_t instance = plugin.construct(kWidth, height);
    if (instance == nullptr) return 4;
    SetAll(instance, settings);
    const Picture out = Update(instance, in);
    const bool alone = ThreadCount() == 1;
    plugin.destruct(instance);
    if (!alone) return 5;
    return out == expected ? 0 : 6;
}
#endif

TEST(Threads, AnInstanceWhoseThreadsCannotStartFiltersOnTheCallingThread) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "address-space limits do not apply under a sanitizer";
#else
    if (morvinta::kit::ThreadsFor(0) < 2) GTEST_SKIP() << "one usable core: the pool starts no threads";
    const uint32_t height = kSliceHeight * kSlices;
    const Picture in = TestPicture(kWidth, height);
    const Settings settings = {{PassesParam, 1.0}};
    const Picture expected = FilterOnce(kWidth, height, settings, in);
    EXPECT_EXIT(_exit(FilterWhereNoThreadCanStart(height, settings, in, expected)), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace morvinta::frei0r::test
