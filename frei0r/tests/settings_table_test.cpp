// The plug-in's parameters, as a host reads them through the info calls,
// against the settings table: every setting, in the table's order, under its
// key, of its kind, with its range, default and words.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "loaded_plugin.h"
#include "morvinta/schema/settings_schema.h"

namespace morvinta::frei0r::test {
namespace {

using schema::kSettingCount;
using schema::kSettingTable;
using schema::SettingKind;
using schema::SettingRow;

std::string Sentence(const char* text) {
    std::string sentence = text;
    if (!sentence.empty()) sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    return sentence;
}

TEST(SettingsTable, InfoCallsGiveEverySettingOfTheTable) {
    const Plugin& plugin = LoadedPlugin();
    ASSERT_EQ(plugin.init(), 1);
    f0r_plugin_info_t about{};
    plugin.getPluginInfo(&about);
    ASSERT_EQ(about.num_params, kSettingCount);
    f0r_instance_t instance = plugin.construct(16, 16);
    ASSERT_NE(instance, nullptr);
    for (int index = 0; index < kSettingCount; ++index) {
        const SettingRow& row = kSettingTable[index];
        SCOPED_TRACE(row.key);
        f0r_param_info_t info{};
        plugin.getParamInfo(&info, index);
        ASSERT_NE(info.name, nullptr);
        ASSERT_NE(info.explanation, nullptr);
        EXPECT_STREQ(info.name, row.key);
        const std::string explanation = info.explanation;
        const std::string words = Sentence(row.description);
        EXPECT_EQ(explanation.compare(0, words.size(), words), 0)
            << "the plug-in explains it as \"" << explanation << "\", the table's words are \"" << words << "\"";
        // A fresh instance stands at the default; its value maps back over
        // the range as the plug-in maps a host's value.
        const double value = GetParam(instance, index);
        if (row.kind == SettingKind::Switch) {
            EXPECT_EQ(info.type, F0R_PARAM_BOOL);
            EXPECT_EQ(value >= 0.5 ? 1 : 0, row.byDefault);
            const std::string fallback = row.byDefault != 0 ? "; default on" : "; default off";
            EXPECT_NE(explanation.find(fallback), std::string::npos) << explanation;
        } else {
            EXPECT_EQ(info.type, F0R_PARAM_DOUBLE);
            EXPECT_EQ(std::lround(row.minimum + value * (row.maximum - row.minimum)), row.byDefault);
            const std::string range = std::to_string(row.minimum) + " to " + std::to_string(row.maximum) +
                                      ", given as 0 to 1; default " + std::to_string(row.byDefault) + " (";
            EXPECT_NE(explanation.find(range), std::string::npos) << explanation;
        }
    }
    plugin.destruct(instance);
    plugin.deinit();
}

}  // namespace
}  // namespace morvinta::frei0r::test
