// Times one pass of every kernel level in the registry against memcpy of the
// same frame, at 1080p and 4K (and a small frame that stays in the L2 cache,
// to show the arithmetic alone), the reconstruction of every level on one
// thread, and ends with the speed goals and how far each is met. The kernels are called directly, on the calling thread or on
// a pool's threads, each taking one band of the interior rows.
//
// Every iteration times one pass (current to scratch) and then one memcpy of
// the same bytes (current to scratch), so both see the same caches and the
// same load on the machine; the ratio is pass time over memcpy time.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_picture.h"
#include "morvinta/engine/reconstruct.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/pool.h"

namespace {

struct Resolution {
    const char* name;
    int32_t width;
    int32_t height;
    bool withThreads;  // also time 2, 4 and 8 threads
};

const Resolution kResolutions[] = {
    {"1080p", 1920, 1080, true},
    {"4K", 3840, 2160, true},
    {"L2-sized", 256, 144, false},  // a crop of the 1080p picture; both images fit the L2 cache
};

struct SettingsCase {
    const char* name;
    int32_t thresholdA;
    int32_t thresholdB;
    int32_t angleMask;
};

const SettingsCase kSettings[] = {
    {"default", 96, 96, 8},
    {"all-blended", 0, 0, 0},      // thresholds and angle mask 0: every interior pixel blended
    {"none-blended", 96, 96, 45},  // angle mask 45: no pixel qualifies
};

using morvinta::engine::KernelLevel;
using morvinta::engine::YcPixel;
using morvinta::engine::PassParams;
using morvinta::engine::RowsKernel;

struct Variant {
    std::string name;
    RowsKernel kernel;  // null: memcpy of the band's rows
    int32_t threads;
};

struct BenchFrame {
    std::vector<YcPixel> current;
    std::vector<YcPixel> scratch;
};

BenchFrame& FrameOf(const Resolution& r) {
    static std::map<std::string, std::unique_ptr<BenchFrame>> frames;
    std::unique_ptr<BenchFrame>& f = frames[r.name];
    if (!f) {
        f = std::make_unique<BenchFrame>();
        if (r.withThreads) {
            f->current = morvinta::bench::MakeBenchPicture(r.width, r.height, 2024);
        } else {
            // Cut from the 1080p picture, so that edges are as dense as there.
            const Resolution& full = kResolutions[0];
            const std::vector<YcPixel> picture = morvinta::bench::MakeBenchPicture(full.width, full.height, 2024);
            for (int32_t y = 0; y < r.height; ++y) {
                const YcPixel* row = picture.data() + static_cast<size_t>(y + 400) * static_cast<size_t>(full.width);
                f->current.insert(f->current.end(), row + 800, row + 800 + r.width);
            }
        }
        f->scratch.assign(f->current.size(), YcPixel{0, 0, 0});
    }
    return *f;
}

// One pass: the frame, the kernel and its settings.
struct PassRun {
    const YcPixel* current;
    YcPixel* scratch;
    int32_t width;
    int32_t height;
    RowsKernel kernel;
    PassParams params;
};

// Thread `index` of `count` takes one contiguous band of the interior rows,
// and the first and last thread the border rows, as the band workers do. A
// run without a kernel only copies its rows: memcpy split the way passes are,
// to show how far the machine's memory lets any pass scale with threads.
void RunBand(void* context, int32_t index, int32_t count) {
    const PassRun& run = *static_cast<const PassRun*>(context);
    const int64_t interior = run.height - 2;
    const int32_t first = static_cast<int32_t>(index * interior / count + 1);
    const int32_t last = static_cast<int32_t>((index + 1) * interior / count);
    const size_t rowBytes = static_cast<size_t>(run.width) * sizeof(YcPixel);
    auto copyRows = [&](int32_t from, int32_t to) {
        const size_t at = static_cast<size_t>(from) * static_cast<size_t>(run.width);
        std::memcpy(run.scratch + at, run.current + at, static_cast<size_t>(to - from + 1) * rowBytes);
    };
    if (index == 0) copyRows(0, 0);
    if (index == count - 1) copyRows(run.height - 1, run.height - 1);
    if (run.kernel == nullptr) {
        copyRows(first, last);
    } else {
        run.kernel(run.current, run.scratch, run.width, run.width, first, last, run.params);
    }
}

struct Figures {
    double passMs;
    double memcpyMs;
};

std::map<std::string, Figures>& Results() {
    static std::map<std::string, Figures> results;
    return results;
}

std::string Key(const Resolution& r, const SettingsCase& s, const std::string& variant, int32_t threads) {
    return std::string(r.name) + "/" + s.name + "/" + variant + "/threads:" + std::to_string(threads);
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void TimePass(benchmark::State& state, const Resolution& r, const SettingsCase& s, const Variant& v) {
    BenchFrame& f = FrameOf(r);
    // The kit's pool: its threads live as long as it does, so that a run
    // costs a wake-up rather than thread start-up, as in a real host.
    morvinta::kit::ThreadPool pool;
    std::string error;
    if (!morvinta::kit::StartThreadPool(pool, v.threads, error)) {
        state.SkipWithError(("cannot start the threads: " + error).c_str());
        return;
    }
    PassRun run{f.current.data(), f.scratch.data(), r.width, r.height, v.kernel,
                morvinta::engine::DerivePassParams(s.thresholdA, s.thresholdB, s.angleMask, 128)};
    const size_t bytes = f.current.size() * sizeof(YcPixel);

    double passSeconds = 0, copySeconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        morvinta::kit::RunOnThreadPool(pool, RunBand, &run);
        benchmark::ClobberMemory();
        const Clock::time_point t1 = Clock::now();
        std::memcpy(f.scratch.data(), f.current.data(), bytes);
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        passSeconds += Seconds(t0, t1);
        copySeconds += Seconds(t1, t2);
        ++runs;
    }
    const Figures figures{1e3 * passSeconds / static_cast<double>(runs), 1e3 * copySeconds / static_cast<double>(runs)};
    state.counters["memcpy_ms"] = figures.memcpyMs;
    state.counters["x_memcpy"] = figures.passMs / figures.memcpyMs;
    Results()[Key(r, s, v.name, v.threads)] = figures;
}

// The scalar kernel once more, from a build without auto-vectorisation. A
// module of its own, opened locally, keeps its names apart from ours.
RowsKernel ScalarWithoutVectorisation() {
    void* module = dlopen(MORVINTA_NOVEC_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot open %s: %s\n", MORVINTA_NOVEC_MODULE, dlerror());
        return nullptr;
    }
    using KernelOfModule = RowsKernel (*)();
    auto kernelOf = reinterpret_cast<KernelOfModule>(dlsym(module, "NovecSmoothRows"));
    return kernelOf == nullptr ? nullptr : kernelOf();
}

// Every level the CPU has on one thread, and the fastest on more.
std::vector<Variant> Variants() {
    std::vector<Variant> variants;
    if (RowsKernel novec = ScalarWithoutVectorisation()) variants.push_back({"scalar-novec", novec, 1});
    const uint32_t features = morvinta::engine::QueryCpuFeatures();
    for (const KernelLevel& level : morvinta::engine::KernelLevels()) {
        if (!morvinta::engine::LevelRunsOn(level, features)) {
            std::printf("note: this CPU lacks %s; its passes are not timed\n", level.name);
            continue;
        }
        variants.push_back({level.name, level.smoothRows, 1});
    }
    const KernelLevel& best = morvinta::engine::BestLevel(features);
    for (const int32_t threads : {2, 4, 8}) variants.push_back({best.name, best.smoothRows, threads});
    for (const int32_t threads : {1, 2, 4, 8}) variants.push_back({"memcpy", nullptr, threads});
    return variants;
}

const Figures* Find(const Resolution& r, const SettingsCase& s, const char* variant, int32_t threads) {
    const auto it = Results().find(Key(r, s, variant, threads));
    return it == Results().end() ? nullptr : &it->second;
}

void PrintTables(const std::vector<Variant>& variants) {
    for (const Resolution& r : kResolutions) {
        std::printf("\n%s, %dx%d, %.2f MB an image: ms per pass (x memcpy of the same frame in the same run)\n",
                    r.name, r.width, r.height, static_cast<double>(r.width) * r.height * sizeof(YcPixel) / 1e6);
        std::printf("  %-20s", "");
        for (const SettingsCase& s : kSettings) std::printf("  %-22s", s.name);
        std::printf("\n");
        for (const Variant& v : variants) {
            if (Find(r, kSettings[0], v.name.c_str(), v.threads) == nullptr) continue;
            const std::string label = v.name + ", " + std::to_string(v.threads) + (v.threads == 1 ? " thread" : " threads");
            std::printf("  %-20s", label.c_str());
            for (const SettingsCase& s : kSettings) {
                const Figures* f = Find(r, s, v.name.c_str(), v.threads);
                if (f == nullptr) {
                    std::printf("  %-22s", "-");
                    continue;
                }
                char cell[64];
                std::snprintf(cell, sizeof cell, "%8.3f (%5.2fx)", f->passMs, f->passMs / f->memcpyMs);
                std::printf("  %-22s", cell);
            }
            std::printf("\n");
        }
    }
}

void PrintGoal(const std::string& what, double value, const char* unit, bool met, const std::string& goal) {
    std::printf("  %-72s %7.2f%s  goal %-7s %s\n", what.c_str(), value, unit, goal.c_str(), met ? "met" : "NOT MET");
}

void NotMeasured(const std::string& what) { std::printf("  %-72s not measured\n", what.c_str()); }

void PrintGoals() {
    const Resolution& hd = kResolutions[0];
    const Resolution& uhd = kResolutions[1];
    const Resolution& small = kResolutions[2];
    const SettingsCase& defaults = kSettings[0];
    const SettingsCase& open = kSettings[1];
    const char* const best = morvinta::engine::BestLevel(morvinta::engine::QueryCpuFeatures()).name;
    std::printf("\nGoals (%s, the best level here; a ratio to memcpy is to memcpy of the same frame in the same run):\n",
                best);
    auto ratioGoal = [&](const std::string& what, const Resolution& r, const SettingsCase& s, double limit,
                         const char* goal) {
        const Figures* f = Find(r, s, best, 1);
        if (f == nullptr) return NotMeasured(what);
        PrintGoal(what, f->passMs / f->memcpyMs, "x memcpy", f->passMs / f->memcpyMs <= limit, goal);
    };
    ratioGoal("1 thread, default settings, 1080p", hd, defaults, 3.0, "<= 3");
    ratioGoal("1 thread, default settings, 4K", uhd, defaults, 1.6, "<= 1.6");
    ratioGoal("1 thread, every interior pixel blended, 1080p", hd, open, 4.0, "<= 4");
    for (const Resolution* r : {&hd, &uhd, &small}) {
        const Figures* novec = Find(*r, defaults, "scalar-novec", 1);
        const Figures* fastest = Find(*r, defaults, best, 1);
        const std::string what = std::string("faster than scalar without auto-vectorisation, default, ") + r->name +
                                 (r->withThreads ? "" : " (arithmetic only)");
        if (novec == nullptr || fastest == nullptr) {
            NotMeasured(what);
            continue;
        }
        const double speedup = novec->passMs / fastest->passMs;
        PrintGoal(what, speedup, " times  ", speedup >= 10.0, ">= 10");
    }
    const int32_t cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    const int32_t threads = cores >= 8 ? 8 : cores >= 4 ? 4 : 2;
    for (const SettingsCase* s : {&defaults, &open}) {
        const Figures* one = Find(uhd, *s, best, 1);
        const Figures* many = Find(uhd, *s, best, threads);
        const std::string what = std::to_string(threads) + " threads over 1, 4K, " + s->name;
        if (one == nullptr || many == nullptr) {
            NotMeasured(what);
            continue;
        }
        const double speedup = one->passMs / many->passMs;
        char goal[16];
        std::snprintf(goal, sizeof goal, ">= %.1f", threads * 5.0 / 8.0);
        PrintGoal(what, speedup, " times  ", speedup >= threads * 5.0 / 8.0, goal);
    }
    const Figures* copyOne = Find(uhd, defaults, "memcpy", 1);
    const Figures* copyMany = Find(uhd, defaults, "memcpy", threads);
    if (copyOne != nullptr && copyMany != nullptr) {
        std::printf("  for scale: memcpy of the 4K frame split over %d threads runs %.2f times as fast as on 1\n",
                    threads, copyOne->passMs / copyMany->passMs);
    }
}

// The reconstruction's kernel of every level the CPU runs, on one thread over
// the whole 1080p frame: with its detail step (the default) and without.
const int32_t kReconstructDetails[] = {100, 0};

std::string ReconstructKey(const char* level, int32_t detail) {
    return std::string("reconstruct/1080p/") + level + "/detail:" + std::to_string(detail);
}

void TimeReconstruction(benchmark::State& state, const KernelLevel& level, int32_t detail) {
    const Resolution& r = kResolutions[0];
    BenchFrame& f = FrameOf(r);
    const morvinta::engine::ReconstructParams params = morvinta::engine::DeriveReconstructParams(80, 16, false, detail);
    double seconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        level.reconstructRows(f.current.data(), f.scratch.data(), r.width, r.width, r.height, 0, r.height - 1, params);
        benchmark::ClobberMemory();
        const Clock::time_point t1 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        seconds += Seconds(t0, t1);
        ++runs;
    }
    Results()[ReconstructKey(level.name, detail)] = Figures{1e3 * seconds / static_cast<double>(runs), 0};
}

void RegisterReconstruction() {
    const uint32_t features = morvinta::engine::QueryCpuFeatures();
    for (const KernelLevel& level : morvinta::engine::KernelLevels()) {
        if (!morvinta::engine::LevelRunsOn(level, features)) continue;
        for (const int32_t detail : kReconstructDetails) {
            benchmark::RegisterBenchmark(ReconstructKey(level.name, detail).c_str(),
                                         [&level, detail](benchmark::State& state) {
                                             TimeReconstruction(state, level, detail);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}

void PrintReconstruction() {
    std::printf("\nThe reconstruction, 1080p, one thread, the whole frame: ms per frame\n");
    std::printf("  %-10s  %-16s  %-16s\n", "", "detail 100", "detail 0");
    for (const KernelLevel& level : morvinta::engine::KernelLevels()) {
        const auto with = Results().find(ReconstructKey(level.name, 100));
        const auto without = Results().find(ReconstructKey(level.name, 0));
        if (with == Results().end() || without == Results().end()) continue;
        std::printf("  %-10s  %8.3f          %8.3f\n", level.name, with->second.passMs, without->second.passMs);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("best level on this CPU: %s\n", morvinta::engine::BestLevel(morvinta::engine::QueryCpuFeatures()).name);
    const std::vector<Variant> variants = Variants();
    for (const Resolution& r : kResolutions) {
        for (const SettingsCase& s : kSettings) {
            for (const Variant& v : variants) {
                if (v.threads > 1 && !r.withThreads) continue;
                // A copy does not depend on the settings; time it once.
                if (v.name == "memcpy" && &s != &kSettings[0]) continue;
                benchmark::RegisterBenchmark(Key(r, s, v.name, v.threads).c_str(),
                                             [&r, &s, v](benchmark::State& state) { TimePass(state, r, s, v); })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    RegisterReconstruction();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTables(variants);
    PrintReconstruction();
    PrintGoals();
    return 0;
}
