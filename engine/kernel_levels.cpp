// Maps a kernel level to its band workers and runs frames at a given level.
#include "morvinta/kernel_levels.h"

#include <cstring>

#include "morvinta/engine.h"
#include "pass_driver.h"
#include "simd_workers.h"

// A value outside the enumerators leaves the switch as Scalar does and gets the scalar workers.
BandWorkers BandWorkersAtLevel(CpuLevel level) {
    switch (level) {
        case CpuLevel::Sse2:
            return BandWorkers{SmoothBandSse2, PreviewBandSse2};
        case CpuLevel::Avx2:
            return BandWorkers{SmoothBandAvx2, PreviewBandAvx2};
        case CpuLevel::Scalar:
            break;
    }
    return BandWorkers{SmoothBand, PreviewBand};
}

int32_t ProcessFrameAtLevel(FilterDescriptor* handle, FrameInfo* frame, CpuLevel level) {
    // Tested before any worker runs, so a level the CPU lacks returns 0 with the frame untouched.
    if (!CpuHasLevel(level)) return 0;
    return RunPasses(handle, frame, BandWorkersAtLevel(level));
}

namespace {

// Indexed by the numeric value of CpuLevel, and ParseCpuLevel casts the index back, so the order
// must follow those values.
const char* const kLevelNames[kCpuLevelCount] = {"scalar", "sse2", "avx2"};

}  // namespace

const char* CpuLevelName(CpuLevel level) {
    const auto i = static_cast<int32_t>(level);
    return i >= 0 && i < kCpuLevelCount ? kLevelNames[i] : "unknown";
}

// The match is case-sensitive, so "SSE2" is refused; *level is written only on a match.
bool ParseCpuLevel(const char* name, CpuLevel* level) {
    if (name == nullptr) return false;
    for (int32_t i = 0; i < kCpuLevelCount; ++i) {
        if (std::strcmp(name, kLevelNames[i]) == 0) {
            *level = static_cast<CpuLevel>(i);
            return true;
        }
    }
    return false;
}
