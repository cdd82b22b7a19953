// The one list of kernel levels in this build. See morvinta/kernel_levels.h
// for how to add one.
#include <cstring>

#include "level_kernels.h"
#include "morvinta/kernel_levels.h"

namespace morvinta::engine {
namespace {

// Slowest first: BestLevel takes the last one the CPU can run.
const KernelLevel kLevels[] = {
    {LevelId::Scalar, "scalar", 0, SmoothRowsScalar, PreviewRowsScalar, ReconstructRowsScalar},
#if defined(MORVINTA_X86_LEVELS)
    {LevelId::Sse2, "sse2", kCpuSse2, SmoothRowsSse2, PreviewRowsSse2, ReconstructRowsSse2},
    {LevelId::Avx2, "avx2", kCpuSse2 | kCpuAvx2, SmoothRowsAvx2, PreviewRowsAvx2, ReconstructRowsAvx2},
#endif
#if defined(MORVINTA_WASM_LEVELS)
    // A module with SIMD128 in it loads only where the engine has SIMD128.
    {LevelId::Simd128, "simd128", 0, SmoothRowsSimd128, PreviewRowsSimd128, ReconstructRowsSimd128},
#endif
};

constexpr int32_t kLevelCount = static_cast<int32_t>(sizeof kLevels / sizeof kLevels[0]);

}  // namespace

LevelList KernelLevels() { return LevelList{kLevels, kLevelCount}; }

const KernelLevel& ScalarLevel() { return kLevels[0]; }

const KernelLevel* FindLevel(const char* name) {
    if (name == nullptr) return nullptr;
    for (const KernelLevel& level : kLevels) {
        if (std::strcmp(level.name, name) == 0) return &level;
    }
    return nullptr;
}

const KernelLevel* LevelById(LevelId id) {
    for (const KernelLevel& level : kLevels) {
        if (level.id == id) return &level;
    }
    return nullptr;
}

bool LevelRunsOn(const KernelLevel& level, uint32_t cpuFeatures) {
    return (level.requiredFeatures & ~cpuFeatures) == 0;
}

const KernelLevel& BestLevel(uint32_t cpuFeatures) {
    for (int32_t i = kLevelCount - 1; i > 0; --i) {
        if (LevelRunsOn(kLevels[i], cpuFeatures)) return kLevels[i];
    }
    return kLevels[0];
}

}  // namespace morvinta::engine
