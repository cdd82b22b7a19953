// Every kernel level the CPU has, bit for bit: its kernels called directly
// over the shared kernel cases (see support/kernel_cases.h), the scalar ones
// against the 64-bit model and every other level against the scalar ones;
// and its band workers on the test host's threads over whole frames.
#include <gtest/gtest.h>

#include <string>

#include "level_param.h"
#include "filter_rig.h"
#include "kernel_cases.h"
#include "kernel_comparison.h"

namespace {

using morvinta::engine::KernelLevel;

class KernelDifferential : public testing::TestWithParam<KernelLevel> {};

TEST_P(KernelDifferential, KernelsMatchBitForBit) {
    const KernelLevel& level = GetParam();
    SKIP_UNLESS_CPU_RUNS(level);
    EXPECT_EQ(SweepKernelCases([&level](const KernelCase& c) { return CompareKernels(c, level); }), "");
}

// The band split, the border rows, the passes and the exchange of the images
// around each level's kernels, on concurrent threads.
TEST_P(KernelDifferential, BandWorkersOnHostThreadsMatchTheModel) {
    const KernelLevel& level = GetParam();
    SKIP_UNLESS_CPU_RUNS(level);
    const Settings settings[] = {
        MakeSettings(96, 96, 8, 128, 1),     MakeSettings(0, 0, 0, 200, 3),
        MakeSettings(0, 0, 0, 77, 1, true),  MakeSettings(5, 5, 1, 256, 2),
        MakeSettings(1, 3, 30, 128, 1, true),
    };
    uint32_t seed = 0;
    for (const Settings& s : settings) {
        for (const int32_t width : {1, 2, 3, 9, 17, 18, 19, 40, 70}) {
            for (const int32_t height : {1, 2, 3, 4, 7, 20}) {
                for (const int32_t threads : {0, 1, 3, 8}) {
                    ++seed;
                    const int32_t stride = width + static_cast<int32_t>(seed % 3);
                    const std::vector<YcPixel> input = MakeFill(Fill::Blocks, width, height, s, seed);
                    FilterRig rig(width, height, stride, threads);
                    rig.image.Fill(input);
                    rig.Apply(s);
                    ASSERT_EQ(rig.RunAtLevel(level), 1);
                    ASSERT_TRUE(rig.CanariesIntact());
                    KernelCase c{width, height, stride, threads, s, input};
                    ASSERT_EQ(FirstDifference(c, ReferenceFilter(input, width, height, s), rig.Output()), "")
                        << DescribeKernelCase(c);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, KernelDifferential, EveryKernelLevel(), LevelTestName);

}  // namespace
