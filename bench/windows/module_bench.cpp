// Times the module as the host runs it: morvinta.auf loaded by path, one
// thread (no multi-thread service), default settings, one pass of a 1080p and
// a 4K picture, against memcpy of the same frame in the same process.
// Usage: morvinta_module_bench PATH-TO-morvinta.auf
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_picture.h"
#include "morvinta/host.h"

namespace {

using GetFilterTableFn = const FilterDescriptor*(MORVINTA_STDCALL*)(void);

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return 1e3 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Host {
    FilterDescriptor handle;
    int32_t sliders[morvinta::host::kSliderCount];
    int32_t checks[morvinta::host::kCheckCount];
    HostServices services;
};

// Every run filters the same picture: the frame's pointers are put back after
// each call, and the filter only ever writes the scratch image.
void TimeModule(const FilterDescriptor& descriptor, int32_t width, int32_t height, const char* name) {
    Host host;
    std::memset(&host, 0, sizeof host);
    host.handle = descriptor;
    std::memcpy(host.sliders, descriptor.sliderDefaults, sizeof host.sliders);
    std::memcpy(host.checks, descriptor.checkDefaults, sizeof host.checks);
    host.handle.sliderValues = host.sliders;
    host.handle.checkValues = host.checks;
    host.handle.services = &host.services;  // no RunMultiThreaded: one thread

    std::vector<YcPixel> current = morvinta::bench::MakeBenchPicture(width, height, 2024);
    std::vector<YcPixel> scratch(current.size());
    const size_t bytes = current.size() * sizeof(YcPixel);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> pass, copy;
    const int runs = width > 2000 ? 40 : 120;
    for (int i = 0; i < runs; ++i) {
        FrameInfo frame{0, current.data(), scratch.data(), width, height, width};
        LARGE_INTEGER t0, t1, t2;
        QueryPerformanceCounter(&t0);
        descriptor.processFrame(&host.handle, &frame);
        QueryPerformanceCounter(&t1);
        std::memcpy(scratch.data(), current.data(), bytes);
        QueryPerformanceCounter(&t2);
        pass.push_back(Milliseconds(t0, t1, frequency));
        copy.push_back(Milliseconds(t1, t2, frequency));
    }
    const double passMs = Median(pass), copyMs = Median(copy);
    std::printf("module under Wine, %s, 1 thread, default settings: pass %.3f ms, memcpy %.3f ms (medians of %d), "
                "%.2fx memcpy\n",
                name, passMs, copyMs, runs, passMs / copyMs);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-morvinta.auf\n", argc > 0 ? argv[0] : "morvinta_module_bench");
        return 2;
    }
    HMODULE module = LoadLibraryA(argv[1]);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    const auto getFilterTable = reinterpret_cast<GetFilterTableFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "GetFilterTable")));
    if (getFilterTable == nullptr) {
        std::fprintf(stderr, "%s does not export GetFilterTable\n", argv[1]);
        return 1;
    }
    const FilterDescriptor& descriptor = *getFilterTable();
    TimeModule(descriptor, 1920, 1080, "1080p");
    TimeModule(descriptor, 3840, 2160, "4K");
    FreeLibrary(module);
    return 0;
}
