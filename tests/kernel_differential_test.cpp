// Every vector kernel the CPU has against the scalar reference workers, bit
// for bit, over the shared kernel cases (see support/kernel_cases.h).
#include <gtest/gtest.h>

#include <string>

#include "support/kernel_cases.h"
#include "support/kernel_comparison.h"

namespace {

class KernelDifferential : public testing::TestWithParam<CpuLevel> {};

TEST_P(KernelDifferential, MatchesTheScalarWorkersBitForBit) {
    const CpuLevel level = GetParam();
    if (!CpuHasLevel(level)) {
        GTEST_SKIP() << "this CPU lacks " << CpuLevelName(level) << ": its kernels were not tested";
    }
    const std::string mismatch = SweepKernelCases([level](const KernelCase& c) { return CompareWithScalar(c, level); });
    EXPECT_EQ(mismatch, "");
}

INSTANTIATE_TEST_SUITE_P(Levels, KernelDifferential, testing::Values(CpuLevel::Sse2, CpuLevel::Avx2),
                         [](const testing::TestParamInfo<CpuLevel>& level) {
                             return std::string(CpuLevelName(level.param));
                         });

}  // namespace
