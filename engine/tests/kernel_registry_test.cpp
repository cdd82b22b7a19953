// The registry: which levels a build holds, how they are found by name and
// id, and which one a CPU gets.
#include <gtest/gtest.h>

#include <cstdint>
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
    EXPECT_EQ(BandWorkersOf(ScalarLevel()).smoothBand, &SmoothBand);
    EXPECT_EQ(BandWorkersOf(ScalarLevel()).previewBand, &PreviewBand);
}

TEST(KernelRegistry, EveryLevelIsFoundByItsNameAndItsIdAndHasAllItsWorkers) {
    for (const KernelLevel& level : KernelLevels()) {
        SCOPED_TRACE(level.name);
        EXPECT_EQ(FindLevel(level.name), &level);
        EXPECT_EQ(LevelById(level.id), &level);
        EXPECT_GE(static_cast<int32_t>(level.id), 0);
        EXPECT_LT(static_cast<int32_t>(level.id), kLevelIdCount);
        const LevelBandWorkers workers = BandWorkersOf(level);
        EXPECT_NE(workers.smoothBand, nullptr);
        EXPECT_NE(workers.previewBand, nullptr);
        EXPECT_NE(level.smoothRows, nullptr);
        EXPECT_NE(level.previewRows, nullptr);
        EXPECT_NE(workers.smoothBand, workers.previewBand);
        if (level.id != LevelId::Scalar) {
            EXPECT_NE(workers.smoothBand, &SmoothBand);
        }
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

struct ParamsCase {
    int32_t thresholdA, thresholdB, angleMask, strength;
    PassParams expected;
};

// The derived form of the settings, and what a value outside its slider's
// range counts as: the nearest value within, never a read past AngleTable.
TEST(PassParams, AreDerivedFromTheSlidersAndClampedToTheirRanges) {
    const ParamsCase cases[] = {
        {96, 96, 8, 128, {1536 * 1536, 1536 * 1536, 1822, 128}},
        {0, 256, 0, 0, {0, 4096 * 4096, -1, 0}},
        {1, 2, 45, 256, {16 * 16, 32 * 32, 256, 256}},
        {-5, 257, -1, -1, {0, 4096 * 4096, -1, 0}},
        {100000, -100000, 46, 1000, {4096 * 4096, 0, 256, 256}},
        {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, {0, 4096 * 4096, 256, 0}},
    };
    for (const ParamsCase& c : cases) {
        const PassParams p = DerivePassParams(c.thresholdA, c.thresholdB, c.angleMask, c.strength);
        SCOPED_TRACE(std::to_string(c.thresholdA) + ", " + std::to_string(c.thresholdB) + ", " +
                     std::to_string(c.angleMask) + ", " + std::to_string(c.strength));
        EXPECT_EQ(p.thresholdA2, c.expected.thresholdA2);
        EXPECT_EQ(p.thresholdB2, c.expected.thresholdB2);
        EXPECT_EQ(p.angleFactor, c.expected.angleFactor);
        EXPECT_EQ(p.strength, c.expected.strength);
    }
}

}  // namespace
