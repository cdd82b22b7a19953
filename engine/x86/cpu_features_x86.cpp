// Which CpuFeature bits this x86 CPU has. Compiled without any instruction-set
// flags, since it must run on every CPU to find out what else may.
#include <cpuid.h>

#include <cstdint>

#include "morvinta/kernel_levels.h"

namespace morvinta::engine {
namespace {

// XCR0 bits 1 and 2: the operating system saves and restores the XMM and
// YMM registers. Without both, AVX2 code would lose state on a task switch.
constexpr uint32_t kXmmAndYmmState = 0x6;

// Read through the instruction itself, since the intrinsic needs -mxsave.
uint32_t EnabledStateComponents() {
    uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    (void)high;
    return low;
}

}  // namespace

uint32_t QueryCpuFeatures() {
    uint32_t features = 0;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return features;
    if ((edx & bit_SSE2) != 0) features |= kCpuSse2;
    const bool osSavesState = (ecx & bit_OSXSAVE) != 0 && (ecx & bit_AVX) != 0 &&
                              (EnabledStateComponents() & kXmmAndYmmState) == kXmmAndYmmState;
    if (osSavesState && __get_cpuid_max(0, nullptr) >= 7) {
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        if ((ebx & bit_AVX2) != 0) features |= kCpuAvx2;
    }
    return features;
}

}  // namespace morvinta::engine
