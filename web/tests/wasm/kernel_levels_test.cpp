// Every kernel level of the WebAssembly build, bit for bit, run in node: the
// scalar kernels against the 64-bit model and SIMD128 against the scalar
// ones, over the same kernel cases as the native differential test; each
// level's band workers over whole frames, against the model; and SIMD128's
// reconstruction against the scalar one over the native test's seeded frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "level_param.h"
#include "morvinta/filter_table.h"
#include "morvinta/engine.h"
#include "test_handle.h"
#include "kernel_cases.h"
#include "kernel_comparison.h"
#include "reconstruct_comparison.h"

namespace {

using morvinta::engine::KernelLevel;

// The multi-thread service without threads, which WebAssembly has not: every
// thread index in turn on the calling thread. The band workers of one run
// read only `current` and write rows of their own, so the order is theirs to
// ignore.
int32_t MORVINTA_CDECL RunIndicesInTurn(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame) {
    const int32_t count = *static_cast<const int32_t*>(morvinta::testing::HandleOf(handle).runnerContext);
    for (int32_t index = 0; index < count; ++index) worker(index, count, handle, frame);
    return 1;
}

TEST(WasmKernelLevels, TheBuildHasSimd128AndPicksIt) {
    ASSERT_NE(morvinta::engine::FindLevel("simd128"), nullptr);
    EXPECT_STREQ(morvinta::engine::BestLevel(morvinta::engine::QueryCpuFeatures()).name, "simd128");
}

class WasmKernelDifferential : public testing::TestWithParam<KernelLevel> {};

TEST_P(WasmKernelDifferential, KernelsMatchBitForBit) {
    const KernelLevel& level = GetParam();
    EXPECT_EQ(SweepKernelCases([&level](const KernelCase& c) { return CompareKernels(c, level); }), "");
}

// The band split, the border rows, the passes and the exchange of the images
// around each level's kernels, for thread counts from none (the filter's own
// runner) to more than there are rows.
TEST_P(WasmKernelDifferential, BandWorkersMatchTheModel) {
    const KernelLevel& level = GetParam();
    const Settings settings[] = {
        MakeSettings(96, 96, 8, 128, 1),    MakeSettings(0, 0, 0, 200, 3), MakeSettings(0, 0, 0, 77, 1, true),
        MakeSettings(5, 5, 1, 256, 2),      MakeSettings(1, 3, 30, 128, 1, true),
    };
    uint32_t seed = 0;
    for (const Settings& s : settings) {
        for (const int32_t width : {1, 2, 3, 9, 10, 17, 18, 40, 70}) {
            for (const int32_t height : {1, 2, 3, 4, 7, 20}) {
                for (int32_t threads : {0, 1, 3, 8, 30}) {
                    ++seed;
                    const std::vector<YcPixel> input = MakeFill(Fill::Blocks, width, height, s, seed);
                    std::vector<YcPixel> current = input, scratch(input.size(), kUnwritten);
                    morvinta::testing::Handle handle;
                    morvinta::testing::InitHandle(handle, *GetFilterTable());
                    morvinta::testing::WriteSettings(handle, s);
                    if (threads > 0) morvinta::testing::SetRunner(handle, RunIndicesInTurn, &threads);
                    FrameInfo frame{0, current.data(), scratch.data(), width, height, width};
                    ASSERT_EQ(morvinta::engine::RunFrameAtLevel(level, &handle.filter, &frame), 1);
                    const std::vector<YcPixel> got(frame.current, frame.current + input.size());
                    const KernelCase c{width, height, width, threads, s, input};
                    ASSERT_EQ(FirstDifference(c, ReferenceFilter(input, width, height, s), got), "")
                        << level.name << ", " << DescribeKernelCase(c);
                }
            }
        }
    }
}

TEST(WasmKernelLevels, Simd128ReconstructionMatchesScalar) {
    const KernelLevel* simd128 = morvinta::engine::FindLevel("simd128");
    ASSERT_NE(simd128, nullptr);
    EXPECT_EQ(SweepReconstructCases(*simd128), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, WasmKernelDifferential, EveryKernelLevel(), LevelTestName);

}  // namespace
