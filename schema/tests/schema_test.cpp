// The settings table's lookups and texts.
#include <gtest/gtest.h>

#include <string>

#include "morvinta/schema/settings_schema.h"

namespace morvinta::schema {
namespace {

// Addresses are compared, not contents: the table is inline, so the library and this test share
// one array. A name used by two rows fails as well, since the later row's lookup would return the
// earlier one.
TEST(SettingsSchema, FindsEveryRowByKeyAndCName) {
    for (const SettingRow& row : kSettingTable) {
        EXPECT_EQ(FindSetting(row.key), &row) << row.key;
        EXPECT_EQ(FindSetting(row.cName), &row) << row.cName;
    }
    // Both thresholds' names begin with this word; only a whole name may match.
    EXPECT_EQ(FindSetting("threshold"), nullptr);
    EXPECT_EQ(FindSetting(""), nullptr);
    EXPECT_EQ(FindSetting(nullptr), nullptr);
}

// A gap or a repeated index shows up here: HostControlRow falls back to row 0 when nothing
// matches, and that row is slider 0. With slider indexes 0, 1 and 3, the count is 3 and index 2
// would get a row whose hostIndex is 0.
TEST(SettingsSchema, HostControlsCoverTheWindowsSlotsOnce) {
    for (HostControl control : {HostControl::Slider, HostControl::Checkbox}) {
        const int32_t count = HostControlCount(control);
        for (int32_t index = 0; index < count; ++index) {
            const SettingRow& row = HostControlRow(control, index);
            EXPECT_EQ(row.hostControl, control);
            EXPECT_EQ(row.hostIndex, index) << row.key;
        }
    }
    // Together 7 of the 11 rows; the other four are HostControl::None and take no slot.
    EXPECT_EQ(HostControlCount(HostControl::Slider), 5);
    EXPECT_EQ(HostControlCount(HostControl::Checkbox), 2);
}

TEST(SettingsSchema, TextsForLabelsAndRanges) {
    char text[64];
    EXPECT_EQ(LabelWithUnit(Setting(SettingId::ThresholdA), text, sizeof text),
              static_cast<int32_t>(std::string("Gradient threshold (in 16 luma steps)").size()));
    EXPECT_STREQ(text, "Gradient threshold (in 16 luma steps)");
    LabelWithUnit(Setting(SettingId::Passes), text, sizeof text);
    EXPECT_STREQ(text, "Passes");
    RangeText(Setting(SettingId::AngleMask), text, sizeof text);
    EXPECT_STREQ(text, "0 to 45");
    RangeText(Setting(SettingId::ShowEdges), text, sizeof text);
    EXPECT_STREQ(text, "0 or 1");
    // The full text, "Strength (out of 256)", has 21 characters. Eight bytes hold seven of them
    // and the NUL, and a returned length above 7 tells the caller that the text was cut.
    char small[8];
    EXPECT_GT(LabelWithUnit(Setting(SettingId::Strength), small, sizeof small), 7);
    EXPECT_STREQ(small, "Strengt");
}

TEST(SettingsSchema, ClampsToTheRange) {
    const SettingRow& passes = Setting(SettingId::Passes);
    EXPECT_EQ(ClampToRange(passes, 0), 1);
    EXPECT_EQ(ClampToRange(passes, 9), 8);
    EXPECT_EQ(ClampToRange(passes, 3), 3);
    EXPECT_FALSE(InRange(passes, 0));
    EXPECT_TRUE(InRange(passes, 8));
}

}  // namespace
}  // namespace morvinta::schema
