// The registry: which levels a build holds, how they are found by name and
// id, and which one a CPU gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morvinta/engine.h"
#include "morvinta/kernel_levels.h"

namespace {

using namespace morvinta::engine;

std::vector<std::string> LevelNames() {
    std::vector<std::string> names;
    for (const KernelLevel& level : KernelLevels()) names.push_back(level.name);
    return names;
}

TEST(KernelRegistry, HoldsTheLevelsOfThisProcessorSlowestFirst) {
#if defined(__x86_64__) || defined(__i386__)
    const std::vector<std::string> expected = {"scalar", "sse2", "avx2"};
#else
    const std::vector<std::string> expected = {"scalar"};
#endif
    EXPECT_EQ(LevelNames(), expected);
    EXPECT_EQ(&ScalarLevel(), KernelLevels().begin());
    EXPECT_EQ(ScalarLevel().requiredFeatures, 0u);
    // The scalar workers are the ones the host binding names.
    EXPECT_EQ(ScalarLevel().smoothBand, &SmoothBand);
    EXPECT_EQ(ScalarLevel().previewBand, &PreviewBand);
}

TEST(KernelRegistry, EveryLevelIsFoundByItsNameAndItsIdAndHasAllItsWorkers) {
    for (const KernelLevel& level : KernelLevels()) {
        SCOPED_TRACE(level.name);
        EXPECT_EQ(FindLevel(level.name), &level);
        EXPECT_EQ(LevelById(level.id), &level);
        EXPECT_GE(static_cast<int32_t>(level.id), 0);
        EXPECT_LT(static_cast<int32_t>(level.id), kLevelIdCount);
        EXPECT_NE(level.smoothBand, nullptr);
        EXPECT_NE(level.previewBand, nullptr);
        EXPECT_NE(level.smoothRows, nullptr);
        EXPECT_NE(level.previewRows, nullptr);
        EXPECT_NE(level.smoothBand, level.previewBand);
    }
    for (const char* unknown : {"", "AVX2", "neon", "scalar ", "avx"}) {
        EXPECT_EQ(FindLevel(unknown), nullptr) << unknown;
    }
    EXPECT_EQ(FindLevel(nullptr), nullptr);
}

TEST(KernelRegistry, TheBestLevelIsTheFastestTheFeaturesAllow) {
    EXPECT_EQ(&BestLevel(0), &ScalarLevel());
    const KernelLevel* fastest = KernelLevels().end() - 1;
    EXPECT_EQ(&BestLevel(~0u), fastest);
    for (const KernelLevel& level : KernelLevels()) {
        SCOPED_TRACE(level.name);
        EXPECT_TRUE(LevelRunsOn(level, level.requiredFeatures));
        EXPECT_TRUE(LevelRunsOn(BestLevel(level.requiredFeatures), level.requiredFeatures));
        if (level.requiredFeatures != 0) {
            EXPECT_FALSE(LevelRunsOn(level, 0));
        }
    }
#if defined(__x86_64__) || defined(__i386__)
    // SSE2 alone does not make an AVX2 CPU, nor AVX2 without SSE2.
    EXPECT_STREQ(BestLevel(kCpuSse2).name, "sse2");
    EXPECT_STREQ(BestLevel(kCpuAvx2).name, "scalar");
#endif
    // Whatever this CPU has, it can run the level it is given.
    const uint32_t here = QueryCpuFeatures();
    EXPECT_TRUE(LevelRunsOn(BestLevel(here), here));
}

}  // namespace
