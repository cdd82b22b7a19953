// Every vector kernel the CPU has against the scalar reference workers, bit
// for bit: each scenario (settings and a fill) runs over widths 1 to 70, so
// that every split of a row into whole and overlapping blocks and the
// pixel-by-pixel rows are met, with heights, strides and thread counts
// rotating across scenarios.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/kernel_comparison.h"
#include "support/kernel_fills.h"

namespace {

FilterSettings Settings(int32_t a, int32_t b, int32_t angle, int32_t strength, int32_t passes = 1) {
    FilterSettings s;
    s.thresholdA = a;
    s.thresholdB = b;
    s.angleMask = angle;
    s.strength = strength;
    s.passCount = passes;
    return s;
}

FilterSettings RandomSettings(uint32_t seed) {
    std::mt19937 rng(seed);
    auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    return Settings(in(0, 256), in(0, 40), in(0, 45), in(0, 256), in(1, 3));
}

std::vector<FilterSettings> SettingsTable() {
    return {
        Settings(96, 96, 8, 128),    // the defaults
        Settings(0, 0, 0, 128),      // every interior pixel blended
        Settings(0, 0, 0, 0),        // negative luma rises by one
        Settings(0, 0, 0, 256),      // neighbours only
        Settings(256, 256, 0, 200),  // the largest thresholds
        Settings(5, 5, 1, 256),      // 3:4:5 steps, the steepest angle factor
        Settings(1, 3, 45, 128),     // no pixel qualifies
        Settings(0, 0, 1, 77),
        Settings(5, 0, 3, 255, 2),
        Settings(0, 5, 35, 1),
        RandomSettings(1),
        RandomSettings(2),
        RandomSettings(3),
    };
}

const Fill kFills[] = {Fill::FullRangeNoise, Fill::Extremes, Fill::ThresholdSteps, Fill::AngleRatio, Fill::Blocks};
const int32_t kHeights[] = {1, 2, 3, 4, 5, 6, 7, 12, 33};
const int32_t kPaddings[] = {0, 1, 5};
const int32_t kThreadCounts[] = {0, 1, 2, 3, 5};

class KernelDifferential : public testing::TestWithParam<CpuLevel> {};

TEST_P(KernelDifferential, MatchesTheScalarWorkersBitForBit) {
    const CpuLevel level = GetParam();
    if (!CpuHasLevel(level)) {
        GTEST_SKIP() << "this CPU lacks " << CpuLevelName(level) << ": its kernels were not tested";
    }
    const std::vector<FilterSettings> table = SettingsTable();
    uint32_t scenario = 0;
    for (const FilterSettings& base : table) {
        for (const Fill fill : kFills) {
            ++scenario;
            for (int32_t width = 1; width <= 70; ++width) {
              for (const bool preview : {false, true}) {
                const uint32_t turn = scenario + static_cast<uint32_t>(width);
                KernelCase c;
                c.width = width;
                c.height = kHeights[turn % 9];
                c.stride = width + kPaddings[(turn / 9) % 3];
                c.threads = kThreadCounts[(turn / 3) % 5];
                c.bandsInTurn = false;
                c.settings = base;
                c.settings.showEdges = preview;
                const uint32_t seed = scenario * 1000u + static_cast<uint32_t>(width);
                c.input = MakeFill(fill, c.width, c.height, c.settings, seed);
                const std::string mismatch = CompareWithScalar(c, level);
                if (!mismatch.empty()) {
                    FAIL() << mismatch << "; fill " << FillName(fill) << ", seed " << seed;
                }
              }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, KernelDifferential, testing::Values(CpuLevel::Sse2, CpuLevel::Avx2),
                         [](const testing::TestParamInfo<CpuLevel>& level) {
                             return std::string(CpuLevelName(level.param));
                         });

}  // namespace
