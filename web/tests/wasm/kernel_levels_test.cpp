// Every kernel level of the WebAssembly build, bit for bit, run in node: the
// scalar kernels against the 64-bit model and SIMD128 against the scalar
// ones, over the same kernel cases as the native differential test.
#include <gtest/gtest.h>

#include <cstring>

#include "level_param.h"
#include "support/kernel_cases.h"
#include "support/kernel_comparison.h"

namespace {

using morvinta::engine::KernelLevel;

TEST(WasmKernelLevels, TheBuildHasSimd128AndPicksIt) {
    ASSERT_NE(morvinta::engine::FindLevel("simd128"), nullptr);
    EXPECT_STREQ(morvinta::engine::BestLevel(morvinta::engine::QueryCpuFeatures()).name, "simd128");
}

class WasmKernelDifferential : public testing::TestWithParam<KernelLevel> {};

TEST_P(WasmKernelDifferential, KernelsMatchBitForBit) {
    const KernelLevel& level = GetParam();
    EXPECT_EQ(SweepKernelCases([&level](const KernelCase& c) { return CompareKernels(c, level); }), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, WasmKernelDifferential, EveryKernelLevel(), LevelTestName);

}  // namespace
