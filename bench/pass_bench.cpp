// Times one pass of every kernel level against memcpy of the same frame, at
// 1080p and 4K, and ends with the speed goals and how far each is met.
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
#include "morvinta/engine.h"
#include "morvinta/kernel_levels.h"
#include "pool_runner.h"

namespace {

struct Resolution {
    const char* name;
    int32_t width;
    int32_t height;
};

const Resolution kResolutions[] = {{"1080p", 1920, 1080}, {"4K", 3840, 2160}};

struct SettingsCase {
    const char* name;
    int32_t thresholdA;
    int32_t thresholdB;
    int32_t angleMask;
};

const SettingsCase kSettings[] = {
    {"default", 96, 96, 8},
    {"all-blended", 0, 0, 0},  // thresholds and angle mask 0: every interior pixel blended
    {"none-blended", 96, 96, 45},  // angle mask 45: no pixel qualifies
};

struct Variant {
    std::string name;
    BandWorker worker;
    int32_t threads;
};

struct Frame {
    std::vector<YcPixel> current;
    std::vector<YcPixel> scratch;
};

Frame& FrameOf(const Resolution& r) {
    static std::map<std::string, std::unique_ptr<Frame>> frames;
    std::unique_ptr<Frame>& f = frames[r.name];
    if (!f) {
        f = std::make_unique<Frame>();
        f->current = MakeBenchPicture(r.width, r.height, 2024);
        f->scratch.assign(f->current.size(), YcPixel{0, 0, 0});
    }
    return *f;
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
    return std::string(r.name) + "/" + s.name + "/" + variant + "/" + std::to_string(threads);
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void TimePass(benchmark::State& state, const Resolution& r, const SettingsCase& s, const Variant& v) {
    Frame& f = FrameOf(r);
    WorkerPool* pool = StartWorkerPool(v.threads);
    auto host = std::make_unique<PoolHost>();
    InitPoolHost(*host, pool);
    int32_t* sliders = host->host.sliderValues;
    sliders[ThresholdA] = s.thresholdA;
    sliders[ThresholdB] = s.thresholdB;
    sliders[AngleMask] = s.angleMask;
    sliders[Strength] = 128;
    sliders[PassCount] = 1;
    FilterDescriptor* handle = &host->host.handle;
    FrameInfo frame{0, f.current.data(), f.scratch.data(), r.width, r.height, r.width};
    const size_t bytes = f.current.size() * sizeof(YcPixel);
    RunMultiThreadedFn run = v.threads == 1 ? RunOnCallingThread : RunOnPool;

    double passSeconds = 0, copySeconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        run(v.worker, handle, &frame);
        const Clock::time_point t1 = Clock::now();
        std::memcpy(f.scratch.data(), f.current.data(), bytes);
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        passSeconds += Seconds(t0, t1);
        copySeconds += Seconds(t1, t2);
        ++runs;
    }
    StopWorkerPool(pool);
    const Figures figures{1e3 * passSeconds / static_cast<double>(runs), 1e3 * copySeconds / static_cast<double>(runs)};
    state.counters["memcpy_ms"] = figures.memcpyMs;
    state.counters["x_memcpy"] = figures.passMs / figures.memcpyMs;
    state.counters["GB/s"] = 2.0 * static_cast<double>(bytes) / (figures.passMs * 1e6);
    Results()[Key(r, s, v.name, v.threads)] = figures;
}

// The scalar workers once more, from a build without auto-vectorisation. A
// module of their own, opened locally, keeps their names apart from ours.
BandWorker ScalarWithoutVectorisation() {
    void* module = dlopen(MORVINTA_NOVEC_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot open %s: %s\n", MORVINTA_NOVEC_MODULE, dlerror());
        return nullptr;
    }
    return reinterpret_cast<BandWorker>(dlsym(module, "SmoothBand"));
}

std::vector<Variant> Variants() {
    std::vector<Variant> variants;
    if (BandWorker novec = ScalarWithoutVectorisation()) variants.push_back({"scalar-novec", novec, 1});
    for (const CpuLevel level : {CpuLevel::Scalar, CpuLevel::Sse2, CpuLevel::Avx2}) {
        if (!CpuHasLevel(level)) {
            std::printf("note: this CPU lacks %s; its passes are not timed\n", CpuLevelName(level));
            continue;
        }
        variants.push_back({CpuLevelName(level), BandWorkersAtLevel(level).smooth, 1});
    }
    if (CpuHasLevel(CpuLevel::Avx2)) {
        for (const int32_t threads : {2, 4, 8}) {
            variants.push_back({"avx2", BandWorkersAtLevel(CpuLevel::Avx2).smooth, threads});
        }
    }
    return variants;
}

const Figures* Find(const Resolution& r, const SettingsCase& s, const char* variant, int32_t threads) {
    const auto it = Results().find(Key(r, s, variant, threads));
    return it == Results().end() ? nullptr : &it->second;
}

void PrintTables() {
    for (const Resolution& r : kResolutions) {
        std::printf("\n%s (%dx%d, %.1f MB a frame): ms per pass / ms per memcpy = ratio\n", r.name, r.width,
                    r.height, static_cast<double>(r.width) * r.height * sizeof(YcPixel) / 1e6);
        for (const SettingsCase& s : kSettings) {
            std::printf("  %-13s", s.name);
            for (const auto& [key, figures] : Results()) {
                const std::string prefix = std::string(r.name) + "/" + s.name + "/";
                if (key.compare(0, prefix.size(), prefix) != 0) continue;
                std::printf("  %s %.2f/%.2f=%.2fx", key.substr(prefix.size()).c_str(), figures.passMs,
                            figures.memcpyMs, figures.passMs / figures.memcpyMs);
            }
            std::printf("\n");
        }
    }
}

void PrintGoal(const char* what, const char* figure, double value, bool met, const char* goal) {
    std::printf("  %-58s %s %6.2f  (goal %s)  %s\n", what, figure, value, goal, met ? "met" : "NOT MET");
}

void PrintGoals() {
    const Resolution& hd = kResolutions[0];
    const Resolution& uhd = kResolutions[1];
    const SettingsCase& defaults = kSettings[0];
    const SettingsCase& open = kSettings[1];
    std::printf("\nGoals (AVX2 pass time as a multiple of memcpy of the same frame, in the same run):\n");
    auto ratioGoal = [&](const char* what, const Resolution& r, const SettingsCase& s, double limit,
                         const char* goal) {
        const Figures* f = Find(r, s, "avx2", 1);
        if (f == nullptr) return std::printf("  %-58s not measured\n", what), void();
        PrintGoal(what, "x memcpy", f->passMs / f->memcpyMs, f->passMs / f->memcpyMs <= limit, goal);
    };
    ratioGoal("1 thread, default settings, 1080p", hd, defaults, 3.0, "<= 3");
    ratioGoal("1 thread, default settings, 4K", uhd, defaults, 1.6, "<= 1.6");
    ratioGoal("1 thread, every interior pixel blended, 1080p", hd, open, 4.0, "<= 4");
    for (const Resolution* r : {&hd, &uhd}) {
        const Figures* novec = Find(*r, defaults, "scalar-novec", 1);
        const Figures* avx2 = Find(*r, defaults, "avx2", 1);
        const std::string what = std::string("speed-up over scalar without auto-vectorisation, default, ") + r->name;
        if (novec == nullptr || avx2 == nullptr) {
            std::printf("  %-58s not measured\n", what.c_str());
            continue;
        }
        const double speedup = novec->passMs / avx2->passMs;
        PrintGoal(what.c_str(), "times  ", speedup, speedup >= 10.0, ">= 10");
    }
    const int32_t cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    const int32_t threads = cores >= 8 ? 8 : cores >= 4 ? 4 : 2;
    for (const SettingsCase* s : {&defaults, &open}) {
        const Figures* one = Find(uhd, *s, "avx2", 1);
        const Figures* many = Find(uhd, *s, "avx2", threads);
        const std::string what = "speed-up of " + std::to_string(threads) + " threads over 1, 4K, " + s->name;
        if (one == nullptr || many == nullptr) {
            std::printf("  %-58s not measured\n", what.c_str());
            continue;
        }
        const double speedup = one->passMs / many->passMs;
        const std::string goal = ">= " + std::to_string(threads * 5 / 8.0).substr(0, 4);
        PrintGoal(what.c_str(), "times  ", speedup, speedup >= threads * 5.0 / 8.0, goal.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("best level on this CPU: %s\n", CpuLevelName(BestCpuLevel()));
    const std::vector<Variant> variants = Variants();
    for (const Resolution& r : kResolutions) {
        for (const SettingsCase& s : kSettings) {
            for (const Variant& v : variants) {
                const std::string name = std::string(r.name) + "/" + s.name + "/" + v.name + "/threads:" +
                                         std::to_string(v.threads);
                benchmark::RegisterBenchmark(name.c_str(), [&r, &s, v](benchmark::State& state) {
                    TimePass(state, r, s, v);
                })->UseManualTime()->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTables();
    PrintGoals();
    return 0;
}
