// The instruction-set levels of the band workers, and the entry that runs a
// frame at a chosen level. ProcessFrame picks the best level the CPU has on
// every call; tests, benchmarks and tools name a level explicitly.
#ifndef MORVINTA_KERNEL_LEVELS_H
#define MORVINTA_KERNEL_LEVELS_H

#include <cstdint>

#include "morvinta/host.h"

enum class CpuLevel : int32_t {
    Scalar = 0,  // the reference workers; every CPU has them
    Sse2 = 1,
    Avx2 = 2,
};

constexpr int32_t kCpuLevelCount = 3;

// The two band workers of one level.
struct BandWorkers {
    BandWorker smooth;
    BandWorker preview;
};

// Whether this CPU, and for AVX2 its operating system, can run the level.
// Asks the CPU each time; nothing is cached.
bool CpuHasLevel(CpuLevel level);

// The fastest level the CPU has.
CpuLevel BestCpuLevel();

// The workers of a level. Running them needs CpuHasLevel(level).
BandWorkers BandWorkersAtLevel(CpuLevel level);

// ProcessFrame with the workers of `level`. Returns 1, or 0 without touching
// the frame when the CPU lacks the level.
int32_t ProcessFrameAtLevel(FilterDescriptor* handle, FrameInfo* frame, CpuLevel level);

// "scalar", "sse2" or "avx2".
const char* CpuLevelName(CpuLevel level);

// Reads one of the names above; false for anything else.
bool ParseCpuLevel(const char* name, CpuLevel* level);

#endif  // MORVINTA_KERNEL_LEVELS_H
