// The settings record against the settings table, and the threshold link as
// users and per-frame hosts meet it: the same rule as the Windows module's
// callback and the schema's table of sequences.
#include <gtest/gtest.h>

#include "link_sequences.h"
#include "morvinta/filter_table.h"
#include "morvinta/kit/settings.h"
#include "test_handle.h"

namespace {

namespace kit = morvinta::kit;
namespace schema = morvinta::schema;
using kit::Settings;

TEST(KitSettings, DefaultsAndRangesComeFromTheTable) {
    const Settings s = kit::DefaultSettings();
    for (const schema::SettingRow& row : schema::kSettingTable) {
        EXPECT_EQ(kit::SettingValue(s, row.id), row.byDefault) << row.key;
    }
    EXPECT_TRUE(kit::SettingsInRange(s));

    // A host's values from outside are brought into range, row by row.
    Settings wild = s;
    wild.thresholdA = -5;
    wild.thresholdB = 9999;
    wild.angleMask = 46;
    wild.strength = -1;
    wild.passCount = 0;
    EXPECT_FALSE(kit::SettingsInRange(wild));
    const Settings clamped = kit::ClampSettings(wild);
    EXPECT_EQ(clamped.thresholdA, 0);
    EXPECT_EQ(clamped.thresholdB, 256);
    EXPECT_EQ(clamped.angleMask, 45);
    EXPECT_EQ(clamped.strength, 0);
    EXPECT_EQ(clamped.passCount, 1);
    EXPECT_TRUE(kit::SettingsInRange(clamped));
    for (const schema::SettingRow& row : schema::kSettingTable) {
        Settings one = s;
        kit::SetSettingValue(one, row.id, row.maximum + 1);
        EXPECT_EQ(kit::SettingsInRange(one), row.kind == schema::SettingKind::Switch) << row.key;
    }
}

// What a user gives at once (a command line, a page): a lone threshold
// carries the other while the link is on, exactly as moving its slider does
// in the Windows host, through the module's own callback.
TEST(KitSettings, ALoneGivenThresholdFollowsTheLinkAsTheModulesCallbackDoes) {
    struct Case {
        int32_t a, b;
        bool givenA, givenB, link;
        int32_t expectA, expectB;
    };
    const Case cases[] = {
        {96, 96, false, false, true, 96, 96},  {40, 96, true, false, true, 40, 40},
        {96, 200, false, true, true, 200, 200}, {10, 250, true, true, true, 10, 250},
        {0, 96, true, false, true, 0, 0},       {40, 96, true, false, false, 40, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << (c.givenA ? " given" : "") << ", " << c.b
                                          << (c.givenB ? " given" : "") << (c.link ? ", linked" : ""));
        Settings s = kit::DefaultSettings();
        s.thresholdA = c.a;
        s.thresholdB = c.b;
        s.linkThresholds = c.link;
        const schema::ThresholdMove given = schema::MoveOfGiven(c.givenA, c.givenB);
        const Settings settled = kit::SettledSettings(s, given);
        EXPECT_EQ(settled.thresholdA, c.expectA);
        EXPECT_EQ(settled.thresholdB, c.expectB);

        morvinta::testing::Handle handle;
        morvinta::testing::InitHandle(handle, *GetFilterTable());
        morvinta::testing::ApplySettings(handle, s, given);
        const Settings module = morvinta::testing::ReadSettings(handle);
        EXPECT_EQ(module.thresholdA, settled.thresholdA);
        EXPECT_EQ(module.thresholdB, settled.thresholdB);
    }
}

// Hosts that hand over every value at every frame: the schema's sequences,
// from a fresh link, with the other values passing as handed.
TEST(KitSettings, LinkedSettingsFollowTheSequencesOfTheRule) {
    for (const schema::LinkSequence& sequence : schema::kLinkSequences) {
        SCOPED_TRACE(sequence.name);
        schema::ThresholdLink link{};
        for (int32_t i = 0; i < sequence.steps; ++i) {
            const schema::LinkStep& step = sequence.step[i];
            Settings handed = kit::DefaultSettings();
            handed.thresholdA = step.handed.a;
            handed.thresholdB = step.handed.b;
            handed.linkThresholds = step.linked;
            handed.strength = 7 + i;
            const Settings used = kit::LinkedSettings(link, handed);
            EXPECT_EQ(used.thresholdA, step.used.a) << "frame " << i;
            EXPECT_EQ(used.thresholdB, step.used.b) << "frame " << i;
            EXPECT_EQ(used.strength, 7 + i) << "other values pass as handed";
            EXPECT_EQ(used.linkThresholds, step.linked);
        }
    }
}

TEST(KitSettings, ALinkFromTheDefaultsCarriesAThresholdSetBeforeTheFirstFrame) {
    schema::ThresholdLink link = kit::LinkFromDefaults();
    Settings handed = kit::DefaultSettings();
    handed.thresholdA = 64;
    const Settings used = kit::LinkedSettings(link, handed);
    EXPECT_EQ(used.thresholdA, 64);
    EXPECT_EQ(used.thresholdB, 64);
    // Both changed from the defaults: each as handed.
    schema::ThresholdLink both = kit::LinkFromDefaults();
    handed.thresholdB = 40;
    EXPECT_EQ(kit::LinkedSettings(both, handed).thresholdB, 40);
}

}  // namespace
