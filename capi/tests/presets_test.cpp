// The library's presets against the kit's table, which the tool's --preset
// reads too: the same names, summaries and values, and refusals that leave
// the record alone. Built into the shared library's tests only, as the
// static one's test program has names of its own that the kit also uses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "morvinta/kit/presets.h"
#include "morvinta/morvinta.h"
#include "test_picture.h"

namespace morvinta::capi::tests {
namespace {

// A record no preset would give, so that every field a preset writes shows.
morvinta_settings Scribbled(int showEdges, int link) {
    return morvinta_settings{MORVINTA_API_VERSION, 1, 2, 3, 4, 5, showEdges, link, 1, 2, 3, 4};
}

bool SameRecord(const morvinta_settings& a, const morvinta_settings& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Presets, EveryPresetIsTheKitsWithItsCheckboxesKept) {
    ASSERT_EQ(morvinta_preset_count(), kit::PresetCount());
    ASSERT_GT(morvinta_preset_count(), 1);
    const morvinta_settings defaults = DefaultSettings();
    for (int index = 0; index < morvinta_preset_count(); ++index) {
        const kit::Preset& preset = *kit::PresetAt(index);
        SCOPED_TRACE(preset.name);
        EXPECT_STREQ(morvinta_preset_name(index), preset.name);
        EXPECT_STREQ(morvinta_preset_summary(index), preset.summary);
        const morvinta_settings expected =
            preset.ownValues ? morvinta_settings{MORVINTA_API_VERSION, preset.thresholdA, preset.thresholdB,
                                                 preset.angleMask, preset.strength, preset.passCount, 0, 0,
                                                 preset.method, preset.edgeThreshold, preset.reach, preset.detail}
                             : defaults;
        for (int showEdges : {0, 1}) {
            for (int link : {0, 1}) {
                morvinta_settings s = Scribbled(showEdges, link);
                ASSERT_EQ(morvinta_settings_preset(&s, preset.name), MORVINTA_OK);
                EXPECT_EQ(s.threshold_a, expected.threshold_a);
                EXPECT_EQ(s.threshold_b, expected.threshold_b);
                EXPECT_EQ(s.angle_mask, expected.angle_mask);
                EXPECT_EQ(s.strength, expected.strength);
                EXPECT_EQ(s.passes, expected.passes);
                EXPECT_EQ(s.method, expected.method);
                EXPECT_EQ(s.edge_threshold, expected.edge_threshold);
                EXPECT_EQ(s.reach, expected.reach);
                EXPECT_EQ(s.detail, expected.detail);
                EXPECT_EQ(s.show_edges, showEdges);
                EXPECT_EQ(s.link_thresholds, link);
                EXPECT_EQ(morvinta_settings_check(&s), MORVINTA_OK);
                // The first preset of these values is the one the record matches.
                int first = index;
                for (int earlier = index - 1; earlier >= 0; --earlier) {
                    morvinta_settings other = Scribbled(showEdges, link);
                    ASSERT_EQ(morvinta_settings_preset(&other, morvinta_preset_name(earlier)), MORVINTA_OK);
                    if (SameRecord(other, s)) first = earlier;
                }
                EXPECT_EQ(morvinta_settings_matching_preset(&s), first);
            }
        }
    }
    morvinta_settings none = Scribbled(0, 1);
    EXPECT_EQ(morvinta_settings_matching_preset(&none), -1);
    EXPECT_EQ(morvinta_settings_matching_preset(nullptr), -1);
    EXPECT_STREQ(morvinta_preset_name(0), "default");
}

TEST(Presets, OutsideTheTableThereIsNone) {
    for (int index : {-1, morvinta_preset_count(), 1 << 30}) {
        EXPECT_EQ(morvinta_preset_name(index), nullptr) << index;
        EXPECT_EQ(morvinta_preset_summary(index), nullptr) << index;
    }
}

TEST(Presets, NamesNoPresetHasAreRefusedAndWriteNothing) {
    // Near misses of real names: another case, a space, a prefix, a longer word.
    for (const char* name : {"", "Lines", "LINES", "line", "lines ", " lines", "photos", "balanced2", "sharp"}) {
        SCOPED_TRACE(std::string("'") + name + "'");
        morvinta_settings s = Scribbled(1, 0);
        const morvinta_settings before = s;
        EXPECT_EQ(morvinta_settings_preset(&s, name), MORVINTA_ERROR_UNKNOWN_PRESET);
        EXPECT_TRUE(SameRecord(s, before));
    }
    morvinta_settings s = Scribbled(0, 1);
    const morvinta_settings before = s;
    EXPECT_EQ(morvinta_settings_preset(&s, nullptr), MORVINTA_ERROR_NULL_POINTER);
    EXPECT_TRUE(SameRecord(s, before));
    EXPECT_EQ(morvinta_settings_preset(nullptr, "lines"), MORVINTA_ERROR_NULL_POINTER);
}

TEST(Presets, TheErrorsWordsListEveryName) {
    const std::string words = morvinta_error_string(MORVINTA_ERROR_UNKNOWN_PRESET);
    for (int index = 0; index < kit::PresetCount(); ++index) {
        const std::string name = kit::PresetAt(index)->name;
        // Whole words only: "default," or "photo " but not a part of another.
        const size_t at = words.find(" " + name);
        ASSERT_NE(at, std::string::npos) << name << " is missing from: " << words;
        const char after = words[at + 1 + name.size()];
        EXPECT_TRUE(after == ',' || after == ' ') << name << " in: " << words;
    }
}

}  // namespace
}  // namespace morvinta::capi::tests
