// The records: the version, the settings' names, ranges and defaults as the
// tool states them, and the command line's rule for a threshold given alone.
#include <gtest/gtest.h>

#include <string>

#include "morvinta/morvinta.h"
#include "test_picture.h"

namespace morvinta::capi::tests {
namespace {

// The library's version string must equal both the build's own number and the three header macros
// joined with dots, so a version bump that misses one place fails here.
TEST(Records, VersionIsTheProjectsAndTheHeaders) {
    EXPECT_STREQ(morvinta_version(), MORVINTA_TEST_PROJECT_VERSION);
    const std::string header = std::to_string(MORVINTA_VERSION_MAJOR) + "." + std::to_string(MORVINTA_VERSION_MINOR) +
                               "." + std::to_string(MORVINTA_VERSION_PATCH);
    EXPECT_EQ(header, morvinta_version());
}

TEST(Records, SettingsAreTheToolsOptions) {
    // Rows stand in the order of the setting indices, since one index is passed to
    // morvinta_setting_describe and also picks the row.
    struct Expected {
        const char* name;
        int minimum, maximum, byDefault;
    };
    // As `morvinta --help` and the README give them.
    const Expected expected[MORVINTA_SETTING_COUNT] = {
        {"threshold-a", 0, 256, 96}, {"threshold-b", 0, 256, 96}, {"angle-mask", 0, 45, 8},
        {"strength", 0, 256, 128},   {"passes", 1, 8, 1},         {"show-edges", 0, 1, 0},
        {"link-thresholds", 0, 1, 1},
    };
    const morvinta_settings defaults = DefaultSettings();
    // The same order again, listed by hand because struct fields can't be indexed; an entry left
    // out at the end would read as 0.
    const int fields[MORVINTA_SETTING_COUNT] = {defaults.threshold_a, defaults.threshold_b, defaults.angle_mask,
                                                defaults.strength,    defaults.passes,      defaults.show_edges,
                                                defaults.link_thresholds};
    for (int setting = 0; setting < MORVINTA_SETTING_COUNT; ++setting) {
        SCOPED_TRACE(expected[setting].name);
        morvinta_setting_info info{};
        ASSERT_EQ(morvinta_setting_describe(setting, &info), MORVINTA_OK);
        EXPECT_STREQ(info.name, expected[setting].name);
        EXPECT_EQ(info.minimum, expected[setting].minimum);
        EXPECT_EQ(info.maximum, expected[setting].maximum);
        EXPECT_EQ(info.default_value, expected[setting].byDefault);
        EXPECT_EQ(fields[setting], info.default_value);
    }
    EXPECT_EQ(morvinta_settings_check(&defaults), MORVINTA_OK);
}

TEST(Records, EveryEndOfEveryRangeIsTaken) {
    for (int setting = 0; setting < MORVINTA_SETTING_COUNT; ++setting) {
        morvinta_setting_info info{};
        ASSERT_EQ(morvinta_setting_describe(setting, &info), MORVINTA_OK);
        // The last value inside and the first outside at each end: passes, with 1 to 8, is tried
        // at 0, 1, 8 and 9, and only 1 and 8 may be accepted.
        for (int value : {info.minimum - 1, info.minimum, info.maximum, info.maximum + 1}) {
            // Fresh defaults for each value keep the field under test the only one that can fail
            // the check; a bad value left from the round before would hide the answer.
            morvinta_settings s = DefaultSettings();
            int* fields[MORVINTA_SETTING_COUNT] = {&s.threshold_a, &s.threshold_b, &s.angle_mask, &s.strength,
                                                   &s.passes,      &s.show_edges,  &s.link_thresholds};
            *fields[setting] = value;
            const bool inside = value >= info.minimum && value <= info.maximum;
            EXPECT_EQ(morvinta_settings_check(&s), inside ? MORVINTA_OK : MORVINTA_ERROR_BAD_SETTING)
                << info.name << " " << value;
        }
    }
}

// One threshold is copied to the other only when link is 1 and exactly one was given. A given
// alone turns 40 and 200 into 40 and 40; with both given, neither given or link 0, the record
// stays as it was.
TEST(Records, ThresholdGivenAloneSetsTheOtherWhileLinked) {
    struct Case {
        int link, givenA, givenB;
        int a, b;  // after
    };
    // The record holds 40 and 200 before each call.
    const Case cases[] = {
        {1, 1, 0, 40, 40}, {1, 0, 1, 200, 200}, {1, 1, 1, 40, 200},
        {1, 0, 0, 40, 200}, {0, 1, 0, 40, 200},
    };
    for (const Case& c : cases) {
        morvinta_settings s = DefaultSettings();
        s.threshold_a = 40;
        s.threshold_b = 200;
        s.link_thresholds = c.link;
        morvinta_settings_link_given(&s, c.givenA, c.givenB);
        EXPECT_EQ(s.threshold_a, c.a) << "link " << c.link << ", given " << c.givenA << c.givenB;
        EXPECT_EQ(s.threshold_b, c.b) << "link " << c.link << ", given " << c.givenA << c.givenB;
        EXPECT_EQ(s.link_thresholds, c.link);
        EXPECT_EQ(s.strength, 128);
    }
}

TEST(Records, PackedSizeAndPlanes) {
    struct Case {
        morvinta_format format;
        int planes;
        size_t bytes;
    };
    // Odd sizes show that halved chroma sides round up: 5x3 in YUV420 has 3x2 samples in each
    // chroma plane, so 15 + 6 + 6 = 27 bytes. Depth plus shift above 8 takes two bytes a sample:
    // NV12 at 10 bits shifted by 6 needs 2 * (15 + 12) = 54.
    const Case cases[] = {
        {{MORVINTA_GRAY_ALPHA, 3, 2, 16, 0, 0}, 1, 3 * 2 * 2 * 2},
        {{MORVINTA_RGB, 5, 1, 4, 0, 0}, 1, 15},
        {{MORVINTA_YUV420, 5, 3, 8, 0, 0}, 3, 15 + 2 * 3 * 2},
        {{MORVINTA_YUV422, 5, 3, 10, 1, 0}, 3, 2 * (15 + 2 * 3 * 3)},
        {{MORVINTA_NV12, 5, 3, 10, 0, 6}, 2, 2 * (15 + 6 * 2)},
        {{MORVINTA_NV16, 4, 2, 8, 0, 0}, 2, 8 + 8},
        {{MORVINTA_MONO, 7, 7, 8, 0, 8}, 1, 2 * 49},  // shifted 8 bits: words
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.format));
        EXPECT_EQ(morvinta_layout_planes(c.format.layout), c.planes);
        EXPECT_EQ(morvinta_packed_size(&c.format), c.bytes);
    }
}

}  // namespace
}  // namespace morvinta::capi::tests
