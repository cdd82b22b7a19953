// Instances under concurrent calls: MLT updates one instance from several
// threads at once, one slice of a frame each, and a graph may hold two
// instances side by side.
#include <gtest/gtest.h>

#include <dirent.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <system_error>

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
// From here on this process may start no thread: clone3 is said not to
// exist (so the C library falls back to clone) and a clone that would make a
// thread fails as it does when the system has no room for one; a process may
// still be started. False when the system does not let us say so.
bool RefuseNewThreads() {
    sock_filter rules[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__NR_clone3)
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
        // The flags' low half, on the little-endian machines we build for.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(sizeof rules / sizeof rules[0]), rules};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Whether RefuseNewThreads works here (not, say, under an emulator that
// keeps the filter to itself): a child refuses, tries a thread, and tells.
bool ThreadsCanBeRefused() {
    const pid_t child = fork();
    if (child == 0) {
        if (!RefuseNewThreads()) _exit(2);
        try {
            std::thread([] {}).join();
        } catch (const std::system_error&) {
            _exit(0);
        }
        _exit(1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In a process that may start no thread: 0 when the frame comes out as
// `expected` on the calling thread alone, else a code that tells what went
// wrong.
int FilterWhereNoThreadCanStart(uint32_t height, const Settings& settings, const Picture& in,
                                const Picture& expected) {
    const Plugin& plugin = LoadedPlugin();
    if (!RefuseNewThreads()) return 3;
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
    GTEST_SKIP() << "the sanitizers run threads and take memory of their own";
#else
    if (morvinta::kit::ThreadsFor(0) < 2) GTEST_SKIP() << "one usable core: the pool starts no threads";
    if (!ThreadsCanBeRefused()) GTEST_SKIP() << "this system does not let a test refuse new threads";
    const uint32_t height = kSliceHeight * kSlices;
    const Picture in = TestPicture(kWidth, height);
    const Settings settings = {{PassesParam, 1.0}};
    const Picture expected = FilterOnce(kWidth, height, settings, in);
    EXPECT_EXIT(_exit(FilterWhereNoThreadCanStart(height, settings, in, expected)), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace morvinta::frei0r::test
