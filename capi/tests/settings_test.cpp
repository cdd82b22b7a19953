// The records: the version, the settings' names, words, ranges and defaults
// as the tool and the settings table state them, values by number, and the
// command line's rule for a threshold given alone.
#include <gtest/gtest.h>

#include <string>

#include "morvinta/morvinta.h"
#include "morvinta/schema/settings_schema.h"
#include "test_picture.h"

namespace morvinta::capi::tests {
namespace {

// The library's version is held against the project's and against the one rebuilt from the
// header's three numbers, so a header and library that have drifted apart fail here.
TEST(Records, VersionIsTheProjectsAndTheHeaders) {
    EXPECT_STREQ(morvinta_version(), MORVINTA_TEST_PROJECT_VERSION);
    const std::string header = std::to_string(MORVINTA_VERSION_MAJOR) + "." + std::to_string(MORVINTA_VERSION_MINOR) +
                               "." + std::to_string(MORVINTA_VERSION_PATCH);
    EXPECT_EQ(header, morvinta_version());
    EXPECT_EQ(morvinta_api_version(), MORVINTA_API_VERSION);
    EXPECT_EQ(MORVINTA_API_VERSION_MAJOR, MORVINTA_VERSION_MAJOR);
}

TEST(Records, SettingsAreTheToolsOptions) {
    struct Expected {
        const char* key;
        int minimum, maximum, byDefault;
        // Stays null for settings without named choices; EXPECT_STREQ then passes only if the
        // library gives null as well, not an empty string.
        const char* choices = nullptr;
    };
    // As `morvinta --help` and the README give them.
    const Expected expected[MORVINTA_SETTING_COUNT] = {
        {"threshold-a", 0, 256, 96}, {"threshold-b", 0, 256, 96}, {"angle-mask", 0, 45, 8},
        {"strength", 0, 256, 128},   {"passes", 1, 8, 1},         {"show-edges", 0, 1, 0},
        {"link-thresholds", 0, 1, 1}, {"method", 0, 1, 0, "smooth|reconstruct"}, {"edge-threshold", 1, 255, 80},
        {"reach", 1, 64, 16},        {"detail", 0, 100, 100},
    };
    // Asserted before the loop, which uses the setting's number as the index into `expected`; the
    // rows above must therefore stand in the order of the numbers.
    ASSERT_EQ(morvinta_setting_count(), MORVINTA_SETTING_COUNT);
    const morvinta_settings defaults = DefaultSettings();
    EXPECT_EQ(defaults.version, MORVINTA_API_VERSION);
    for (int setting = 0; setting < MORVINTA_SETTING_COUNT; ++setting) {
        SCOPED_TRACE(expected[setting].key);
        morvinta_setting_info info{};
        // The caller states its record's version before the call, because that decides how much of
        // the record is filled in.
        info.version = MORVINTA_API_VERSION;
        ASSERT_EQ(morvinta_setting_describe(setting, &info), MORVINTA_OK);
        EXPECT_STREQ(info.key, expected[setting].key);
        EXPECT_EQ(info.minimum, expected[setting].minimum);
        EXPECT_EQ(info.maximum, expected[setting].maximum);
        EXPECT_EQ(info.default_value, expected[setting].byDefault);
        EXPECT_STREQ(info.choices, expected[setting].choices);
        // Lies below every minimum in the table, so a call that reports success without writing
        // cannot pass.
        int value = -1;
        ASSERT_EQ(morvinta_settings_get(&defaults, setting, &value), MORVINTA_OK);
        EXPECT_EQ(value, info.default_value);
        // Both spellings of a setting must lead back to the number it was described by.
        EXPECT_EQ(morvinta_setting_find(info.key), setting);
        EXPECT_EQ(morvinta_setting_find(info.c_name), setting);
    }
    // The beginning of two keys, but not a key itself: a lookup must match the whole name. A null
    // name is simply not found.
    EXPECT_EQ(morvinta_setting_find("threshold"), -1);
    EXPECT_EQ(morvinta_setting_find(nullptr), -1);
    EXPECT_EQ(morvinta_settings_check(&defaults), MORVINTA_OK);
}

// Every word a host shows about a setting is the settings table's.
TEST(Records, DescriptionsAreTheSettingsTable) {
    // Goes by each row's own id, so the table's order does not matter here.
    for (const schema::SettingRow& row : schema::kSettingTable) {
        SCOPED_TRACE(row.key);
        morvinta_setting_info info{};
        info.version = MORVINTA_API_VERSION;
        ASSERT_EQ(morvinta_setting_describe(static_cast<int>(row.id), &info), MORVINTA_OK);
        EXPECT_STREQ(info.key, row.key);
        EXPECT_STREQ(info.c_name, row.cName);
        EXPECT_STREQ(info.label, row.label);
        EXPECT_STREQ(info.unit, row.unit);
        EXPECT_STREQ(info.description, row.description);
        EXPECT_STREQ(info.details, row.details);
        // Any kind other than a switch is expected to be reported as a slider.
        EXPECT_EQ(info.kind, row.kind == schema::SettingKind::Switch ? MORVINTA_KIND_SWITCH : MORVINTA_KIND_SLIDER);
        EXPECT_EQ(info.minimum, row.minimum);
        EXPECT_EQ(info.maximum, row.maximum);
        EXPECT_EQ(info.default_value, row.byDefault);
        EXPECT_STREQ(info.choices, row.choices);
        // The error's words give the range beside the C name.
        const std::string range = row.kind == schema::SettingKind::Switch
                                      ? "0 or 1"
                                      : std::to_string(row.minimum) + " to " + std::to_string(row.maximum);
        // One text covers all settings, so it is searched for each row's name and range, such as
        // "1 to 8" after the name for a slider with those ends.
        const std::string words = morvinta_error_string(MORVINTA_ERROR_BAD_SETTING);
        EXPECT_NE(words.find(std::string(row.cName) + " " + range), std::string::npos) << words;
    }
}

// The words came with 2.3: a 2.2 caller's record ends before them, so its
// memory there is left as it was, for every setting, named or not.
TEST(Records, OlderInfoIsNotGivenTheWords) {
    // The check below compares the pointer itself, not the text, so even an equal string from
    // elsewhere would fail.
    static const char kUntouched[] = "untouched";
    for (int setting = 0; setting < MORVINTA_SETTING_COUNT; ++setting) {
        morvinta_setting_info info{};
        info.version = MORVINTA_MAKE_API_VERSION(2, 2);
        info.choices = kUntouched;
        ASSERT_EQ(morvinta_setting_describe(setting, &info), MORVINTA_OK);
        // Shows that the older record was still filled in as far as it goes.
        EXPECT_NE(info.key, nullptr);
        EXPECT_EQ(info.choices, kUntouched) << info.key;
    }
}

// Both ends of every range and one past each, by number and by field; a
// value outside is refused by every call that takes settings, and the
// problem text names the field, its value and its range.
TEST(Records, EveryEndOfEveryRangeIsTaken) {
    for (int setting = 0; setting < MORVINTA_SETTING_COUNT; ++setting) {
        morvinta_setting_info info{};
        info.version = MORVINTA_API_VERSION;
        ASSERT_EQ(morvinta_setting_describe(setting, &info), MORVINTA_OK);
        // For passes, which take 1 to 8, these are 0, 1, 8 and 9; for a switch they are -1, 0, 1
        // and 2.
        for (int value : {info.minimum - 1, info.minimum, info.maximum, info.maximum + 1}) {
            SCOPED_TRACE(std::string(info.key) + " " + std::to_string(value));
            // A fresh record for each value, so every other setting is at its default and only
            // this one can be at fault.
            morvinta_settings s = DefaultSettings();
            // Indexed by setting number, so the order must match the library's. A new setting
            // needs its field added here, or its entry is a null pointer that the checks below
            // would follow.
            int* fields[MORVINTA_SETTING_COUNT] = {&s.threshold_a, &s.threshold_b, &s.angle_mask, &s.strength,
                                                   &s.passes,      &s.show_edges,  &s.link_thresholds,
                                                   &s.method,      &s.edge_threshold, &s.reach,
                                                   &s.detail};
            const bool inside = value >= info.minimum && value <= info.maximum;
            EXPECT_EQ(morvinta_settings_set(&s, setting, value), inside ? MORVINTA_OK : MORVINTA_ERROR_BAD_SETTING);
            // A refused value must leave the field at the default it held before.
            EXPECT_EQ(*fields[setting], inside ? value : info.default_value);
            *fields[setting] = value;
            // The direct write above puts the value in the field even where the setter refused it.
            // The getter hands it back without judging it; finding it out of range is left to the
            // check and the problem text.
            int read = 0;
            ASSERT_EQ(morvinta_settings_get(&s, setting, &read), MORVINTA_OK);
            EXPECT_EQ(read, value);
            EXPECT_EQ(morvinta_settings_check(&s), inside ? MORVINTA_OK : MORVINTA_ERROR_BAD_SETTING);
            char buffer[128];
            const char* problem = morvinta_settings_problem(&s, buffer, sizeof buffer);
            if (inside) {
                EXPECT_EQ(problem, nullptr);
            } else {
                // Has to be an assertion, because building a std::string from a null pointer is
                // undefined.
                ASSERT_NE(problem, nullptr);
                const std::string range = info.kind == MORVINTA_KIND_SWITCH
                                              ? "0 or 1"
                                              : std::to_string(info.minimum) + " to " + std::to_string(info.maximum);
                // For passes at 9 the text is the C name followed by " is 9: it takes 1 to 8".
                EXPECT_EQ(std::string(problem),
                          std::string(info.c_name) + " is " + std::to_string(value) + ": it takes " + range);
            }
        }
    }
    // A buffer too short for the message gets as much as fits and still ends in a null: 8 bytes
    // hold the 7 characters "strengt". The value 1000 is above the maximum of 256, so there is a
    // problem to report.
    char small[8];
    morvinta_settings s = DefaultSettings();
    s.strength = 1000;
    EXPECT_STREQ(morvinta_settings_problem(&s, small, sizeof small), "strengt");
}

// The value moves only when linking is on and exactly one threshold was given: 40 given as the
// first makes both 40, and 200 given as the second makes both 200. With both given, neither given,
// or linking off, 40 and 200 stay.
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
        // The call must not switch the link itself, nor touch a setting that has no part in it;
        // 128 is the default strength.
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
    // Odd sizes show the rounding: 5x3 in YUV420 has 15 luma samples and two chroma planes of 3x2,
    // 27 bytes in all. NV12 keeps both chroma values in one plane, so its rows hold 6 samples. A
    // sample takes two bytes once depth plus shift exceeds 8, while 4-bit RGB still takes a full
    // byte for each, giving 15.
    const Case cases[] = {
        {Format(MORVINTA_GRAY_ALPHA, 3, 2, 16, 0, 0), 1, 3 * 2 * 2 * 2},
        {Format(MORVINTA_RGB, 5, 1, 4, 0, 0), 1, 15},
        {Format(MORVINTA_YUV420, 5, 3, 8, 0, 0), 3, 15 + 2 * 3 * 2},
        {Format(MORVINTA_YUV422, 5, 3, 10, 1, 0), 3, 2 * (15 + 2 * 3 * 3)},
        {Format(MORVINTA_NV12, 5, 3, 10, 0, 6), 2, 2 * (15 + 6 * 2)},
        {Format(MORVINTA_NV16, 4, 2, 8, 0, 0), 2, 8 + 8},
        {Format(MORVINTA_MONO, 7, 7, 8, 0, 8), 1, 2 * 49},  // shifted 8 bits: words
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.format));
        EXPECT_EQ(morvinta_layout_planes(c.format.layout), c.planes);
        EXPECT_EQ(morvinta_packed_size(&c.format), c.bytes);
    }
}

}  // namespace
}  // namespace morvinta::capi::tests
