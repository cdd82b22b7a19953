// The registry of kernel levels: every instruction-set version of the filter's
// kernels that this build holds, with what each needs of the CPU, and the
// entries that run a frame at a chosen level.
//
// A kernel works on plain arguments: a source and a destination image with
// the same stride, the width, a range of interior rows and the settings in
// derived form (morvinta/engine/frame.h). The frame driver
// (morvinta/engine/frame_driver.h) runs a level's kernels over a frame; at the
// Windows host's edge a band-worker adapter per operation and level wraps
// them in the host's BandWorker shape (morvinta/engine.h). ProcessFrame picks
// the best level the CPU has; tests, benchmarks, tools and hosts of our own
// iterate or name levels.
//
// Adding a level (say, a new instruction set on some processor):
//   1. Give it the next id in LevelId below and raise kLevelIdCount. Ids
//      never change meaning, so tables elsewhere may be indexed by them.
//   2. In a folder for its processor (engine/x86/ holds SSE2 and AVX2,
//      engine/wasm/ SIMD128), write its edge test and blend in a lanes header
//      of its own, bit-exact with the scalar kernels, ending in a struct that
//      names those functions as engine/smooth_shell.h and
//      engine/preview_shell.h list. Its two kernels are then one line each
//      in files of their own, VectorRows of SmoothShell and PreviewShell of
//      that struct, compiled with their own flags and only for targets that
//      can run them (engine/CMakeLists.txt); on x86 the engine's tests check
//      that each such file defines its kernel and nothing else outside it.
//      Its reconstruction kernel is likewise a file of its own: a builder of
//      a mask row (MaskRowFn in engine/reconstruct/reconstruct_core.h) and
//      ReconstructRows of it.
//   3. Declare them in engine/level_kernels.h and add one entry to the list
//      in engine/kernel_registry.cpp, and its band workers (SmoothBandOf and
//      PreviewBandOf of its kernels) to the list in
//      engine/windows/band_workers.cpp, all under the same target guard, after
//      every slower level; name it in the registry test's list for that
//      target. A level that needs a feature found at run time gets a bit in
//      CpuFeature, set by that processor's QueryCpuFeatures; one that its
//      build alone guarantees needs none.
// The --cpu option, the differential tests, the fuzzer and the benchmark go
// through the registry and take the new level up by themselves.
#ifndef MORVINTA_KERNEL_LEVELS_H
#define MORVINTA_KERNEL_LEVELS_H

#include <cstdint>

#include "morvinta/engine/frame.h"
#include "morvinta/engine/reconstruct.h"

namespace morvinta::engine {

// Stable ids of the levels. Not every id has a level in every build: the x86
// levels exist only in x86 builds, SIMD128 only in WebAssembly (see LevelById).
enum class LevelId : int32_t {
    Scalar = 0,  // the reference kernels; every build and every CPU has them
    Sse2 = 1,
    Avx2 = 2,
    Simd128 = 3,  // WebAssembly SIMD128
};
constexpr int32_t kLevelIdCount = 4;

// What a level may need of the CPU, as bits of QueryCpuFeatures().
enum CpuFeature : uint32_t {
    kCpuSse2 = 1u << 0,
    kCpuAvx2 = 1u << 1,  // the instructions, and an operating system that keeps YMM state
};

// A kernel: rows firstRow to lastRow of `destination` from `source`, each row
// `stride` pixels after the one before in both images. Every row in the range
// must be an interior row: the kernel reads rows firstRow - 1 to lastRow + 1
// of `source`, columns 0 to width - 1, and writes nothing else. Columns 0 and
// width - 1 are border pixels (copied, or black in the preview). Nothing
// happens when firstRow > lastRow or width < 1. The two images must not
// overlap. Kernels keep no state: calls on disjoint row ranges of the same
// images may run on several threads at once.
using RowsKernel = void (*)(const YcPixel* source, YcPixel* destination, int32_t stride, int32_t width,
                            int32_t firstRow, int32_t lastRow, const PassParams& params);

struct KernelLevel {
    LevelId id;
    const char* name;           // "scalar", "sse2", "avx2", "simd128": what --cpu takes
    uint32_t requiredFeatures;  // CpuFeature bits the CPU must have
    RowsKernel smoothRows;      // its kernels
    RowsKernel previewRows;
    ReconstructKernel reconstructRows;  // the reconstruction method, its edge map with the preview flag
};

// The levels of this build, slowest first; the first is always the scalar one.
struct LevelList {
    const KernelLevel* first;
    int32_t count;

    const KernelLevel* begin() const { return first; }
    const KernelLevel* end() const { return first + count; }
};
LevelList KernelLevels();

const KernelLevel& ScalarLevel();

// The level of that name or id in this build, or null.
const KernelLevel* FindLevel(const char* name);
const KernelLevel* LevelById(LevelId id);

// Asks the CPU (and its operating system) which CpuFeature bits it has. Each
// call asks anew; on processors without run-time levels it returns 0.
uint32_t QueryCpuFeatures();

bool LevelRunsOn(const KernelLevel& level, uint32_t cpuFeatures);

// The fastest level that runs on a CPU with these features.
const KernelLevel& BestLevel(uint32_t cpuFeatures);

}  // namespace morvinta::engine

#endif  // MORVINTA_KERNEL_LEVELS_H
