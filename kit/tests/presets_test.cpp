// The preset table every host offers: its names, its values against the
// table's ranges, and the lookups hosts build on.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "morvinta/kit/presets.h"

namespace {

namespace kit = morvinta::kit;
namespace schema = morvinta::schema;

// Walks the table by index and gathers the names in a set, so a failed insert exposes a duplicate
// and the comparison after the loop exposes a missing or extra preset. Adding or renaming a preset
// means updating that list too.
TEST(KitPresets, TheTableHoldsTheNamedPresetsWithValuesInRange) {
    std::set<std::string> names;
    for (int32_t i = 0; i < kit::PresetCount(); ++i) {
        const kit::Preset& preset = *kit::PresetAt(i);
        const std::string name = preset.name;
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        // The cast matters because std::islower is undefined for negative char values. Digits,
        // spaces and hyphens fail here as well as capitals.
        for (char c : name) EXPECT_TRUE(std::islower(static_cast<unsigned char>(c))) << name;
        const size_t summary = std::string(preset.summary).size();
        // Both bounds are exclusive, so 11 to 39 chars pass.
        EXPECT_TRUE(summary > 10 && summary < 40) << name << ": a summary of " << summary << " letters";
        const kit::Settings values = kit::ApplyPreset(preset, kit::DefaultSettings());
        EXPECT_TRUE(kit::SettingsInRange(values)) << name;
    }
    EXPECT_EQ(names, (std::set<std::string>{"default", "balanced", "lines", "thin", "pixel", "photo", "drawing", "film",
                                           "mixed"}));
    EXPECT_STREQ(kit::PresetAt(0)->name, "default");
    EXPECT_EQ(kit::PresetAt(-1), nullptr);
    EXPECT_EQ(kit::PresetAt(kit::PresetCount()), nullptr);
}

TEST(KitPresets, FindsExactNamesOnly) {
    ASSERT_NE(kit::FindPreset("photo"), nullptr);
    EXPECT_STREQ(kit::FindPreset("photo")->name, "photo");
    // One near miss each for case, trailing space, empty text, an added letter and a bare prefix.
    for (const char* name : {"Photo", "photo ", "", "photos", "pho"}) EXPECT_EQ(kit::FindPreset(name), nullptr) << name;
    EXPECT_EQ(kit::FindPreset(nullptr), nullptr);
}

TEST(KitPresets, ApplyingSetsTheFiveSlidersAndKeepsTheCheckboxes) {
    kit::Settings start = kit::DefaultSettings();
    start.showEdges = true;
    start.linkThresholds = false;
    // These two slider values are there to be overwritten, while the two flags above must survive.
    start.thresholdA = 17;
    start.passCount = 8;

    const kit::Preset& pixel = *kit::FindPreset("pixel");
    const kit::Settings withPixel = kit::ApplyPreset(pixel, start);
    EXPECT_EQ(withPixel.thresholdA, pixel.thresholdA);
    EXPECT_EQ(withPixel.thresholdB, pixel.thresholdB);
    EXPECT_EQ(withPixel.angleMask, pixel.angleMask);
    EXPECT_EQ(withPixel.strength, pixel.strength);
    EXPECT_EQ(withPixel.passCount, pixel.passCount);
    EXPECT_TRUE(withPixel.showEdges);
    EXPECT_FALSE(withPixel.linkThresholds);

    // "default" is the table's own values, whatever stood before.
    const kit::Settings withDefault = kit::ApplyPreset(*kit::FindPreset("default"), withPixel);
    // Expected values come from the schema rows, so a changed slider default must be matched by
    // the "default" preset.
    for (const schema::SettingRow& row : schema::kSettingTable) {
        if (row.kind != schema::SettingKind::Slider) continue;
        EXPECT_EQ(kit::SettingValue(withDefault, row.id), row.byDefault) << row.key;
    }
    EXPECT_TRUE(withDefault.showEdges);
}

TEST(KitPresets, SettingsNameThePresetTheyHoldAndNoOther) {
    for (int32_t i = 0; i < kit::PresetCount(); ++i) {
        const kit::Preset* preset = kit::PresetAt(i);
        kit::Settings s = kit::ApplyPreset(*preset, kit::DefaultSettings());
        s.showEdges = true;  // the checkboxes play no part
        // Compares addresses, so two presets with equal slider values would fail for one of them.
        EXPECT_EQ(kit::MatchingPreset(s), preset) << preset->name;
        for (const schema::SettingRow& row : schema::kSettingTable) {
            if (row.kind != schema::SettingKind::Slider) continue;
            kit::Settings moved = s;
            const int32_t value = kit::SettingValue(s, row.id);
            // Moves one slider by one step: 2 becomes 1, while 1 becomes 2 and 0 becomes 1, so the
            // step never goes below zero.
            kit::SetSettingValue(moved, row.id, value > 1 ? value - 1 : value + 1);
            const kit::Preset* found = kit::MatchingPreset(moved);
            // Landing on a different preset, or on none, is acceptable; only the preset just left
            // must not match.
            EXPECT_NE(found, preset) << preset->name << " with " << row.key << " moved";
        }
    }
}

}  // namespace
