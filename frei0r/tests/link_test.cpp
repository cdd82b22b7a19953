// The threshold link across frames: hosts hand over every value before a
// frame (MLT before every frame, again and again), and the plug-in works out
// which threshold the user changed.
#include <gtest/gtest.h>

#include <vector>

#include "loaded_plugin.h"

namespace morvinta::frei0r::test {
namespace {

constexpr uint32_t kWidth = 61, kHeight = 37;

// Threshold slider values as 0-to-1 parameters.
double Threshold(int value) { return value / 256.0; }

// The picture filtered with both thresholds given and the link off.
Picture FilteredWith(int thresholdA, int thresholdB) {
    return FilterOnce(kWidth, kHeight,
                      {{LinkThresholdsParam, 0.0},
                       {ThresholdAParam, Threshold(thresholdA)},
                       {ThresholdBParam, Threshold(thresholdB)}},
                      TestPicture(kWidth, kHeight));
}

TEST(ThresholdLink, TestPictureTellsTheThresholdPairsApart) {
    const int pairs[][2] = {{96, 96}, {64, 64}, {64, 96}, {64, 160}, {160, 160}};
    std::vector<Picture> results;
    for (const auto& pair : pairs) results.push_back(FilteredWith(pair[0], pair[1]));
    for (size_t i = 0; i < results.size(); ++i) {
        for (size_t j = i + 1; j < results.size(); ++j) EXPECT_NE(results[i], results[j]) << i << " and " << j;
    }
}

TEST(ThresholdLink, FollowsTheOneThresholdThatChangedSinceTheLastFrame) {
    struct Case {
        const char* name;
        std::vector<Settings> frames;  // set before each frame, in turn
        int thresholdA, thresholdB;    // what the last frame must be filtered with
    };
    const Settings mltDefaults = {{ThresholdAParam, 0.375}, {ThresholdBParam, 0.375}};
    const Case cases[] = {
        {"A alone, link on", {{{ThresholdAParam, Threshold(64)}}}, 64, 64},
        {"B alone, link on", {{{ThresholdBParam, Threshold(160)}}}, 160, 160},
        {"both, link on", {{{ThresholdAParam, Threshold(64)}, {ThresholdBParam, Threshold(160)}}}, 64, 160},
        {"A alone, link off", {{{LinkThresholdsParam, 0.0}, {ThresholdAParam, Threshold(64)}}}, 64, 96},
        // Given again unchanged on every frame, as MLT does, B is no change of
        // its own: A's value stays on both.
        {"A, then both given again",
         {{{ThresholdAParam, Threshold(64)}, {ThresholdBParam, 0.375}},
          {{ThresholdAParam, Threshold(64)}, {ThresholdBParam, 0.375}},
          {{ThresholdAParam, Threshold(64)}, {ThresholdBParam, 0.375}}},
         64, 64},
        {"B changes at the second frame", {mltDefaults, {{ThresholdBParam, Threshold(160)}}}, 160, 160},
        {"A, then B", {{{ThresholdAParam, Threshold(64)}}, {{ThresholdBParam, Threshold(160)}}}, 160, 160},
        // Ticking the link while the thresholds differ changes neither.
        {"link ticked later",
         {{{LinkThresholdsParam, 0.0}, {ThresholdAParam, Threshold(64)}}, {{LinkThresholdsParam, 1.0}}}, 64, 96},
    };
    const Picture in = TestPicture(kWidth, kHeight);
    const Plugin& plugin = LoadedPlugin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f0r_instance_t instance = plugin.construct(kWidth, kHeight);
        ASSERT_NE(instance, nullptr);
        Picture out;
        for (const Settings& frame : c.frames) {
            SetAll(instance, frame);
            out = Update(instance, in);
        }
        EXPECT_TRUE(SamePicture(out, FilteredWith(c.thresholdA, c.thresholdB)))
            << "expected thresholds " << c.thresholdA << " and " << c.thresholdB;
        plugin.destruct(instance);
    }
}

TEST(ThresholdLink, LeavesTheHostsValuesAsTheyWereGiven) {
    const Plugin& plugin = LoadedPlugin();
    f0r_instance_t instance = plugin.construct(kWidth, kHeight);
    ASSERT_NE(instance, nullptr);
    SetAll(instance, {{ThresholdAParam, Threshold(64)}});
    const Picture in = TestPicture(kWidth, kHeight);
    Update(instance, in);
    // frei0r: an update must not change what the host reads back.
    EXPECT_DOUBLE_EQ(GetParam(instance, ThresholdAParam), Threshold(64));
    EXPECT_DOUBLE_EQ(GetParam(instance, ThresholdBParam), 0.375);
    plugin.destruct(instance);
}

}  // namespace
}  // namespace morvinta::frei0r::test
