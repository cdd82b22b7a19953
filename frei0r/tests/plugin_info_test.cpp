// What a host learns about the plug-in before it makes an instance.
#include <gtest/gtest.h>

#include <string>

#include "loaded_plugin.h"

namespace morvinta::frei0r::test {
namespace {

// Checks the descriptions a host can read without an instance: first the plug-in's own record,
// then each parameter's name, type and explanation by index. Both tests use the one loaded plug-in
// and hand it records to fill in. The parameter order is part of what is tested, since hosts
// address parameters by index.
TEST(PluginInfo, DescribesAnRgbaFilterNamedMorvinta) {
    const Plugin& plugin = LoadedPlugin();
    // GStreamer takes 0 for a failure to load.
    EXPECT_EQ(plugin.init(), 1);
    f0r_plugin_info_t info{};
    plugin.getPluginInfo(&info);
    EXPECT_STREQ(info.name, "morvinta");
    EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_FILTER);
    EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
    EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
    EXPECT_EQ(info.major_version, MORVINTA_VERSION_MAJOR);
    EXPECT_EQ(info.minor_version, MORVINTA_VERSION_MINOR);
    // This count goes with the expected table and loop bound of the next test; a new parameter
    // changes all of them.
    EXPECT_EQ(info.num_params, 11);
    // Asserted, not just expected, as is the explanation below: building a std::string from a null
    // pointer is undefined.
    ASSERT_NE(info.author, nullptr);
    EXPECT_STRNE(info.author, "");
    ASSERT_NE(info.explanation, nullptr);
    EXPECT_NE(std::string(info.explanation).find(MORVINTA_PROJECT_VERSION), std::string::npos) << info.explanation;
    plugin.deinit();
}

TEST(PluginInfo, ParametersInOrderWithRangeAndDefaultInTheirExplanation) {
    struct Expected {
        const char* name;
        int type;
        const char* range;  // both must appear in the explanation
        const char* fallback;
    };
    // The number in parentheses is the default as a 0-to-1 parameter, (default - minimum) /
    // (maximum - minimum), to six significant digits: edge-threshold gives (80 - 1) / (255 - 1) =
    // 0.311024, and passes at its minimum of 1 gives 0.
    const Expected expected[] = {
        {"threshold-a", F0R_PARAM_DOUBLE, "0 to 256", "default 96 (0.375)"},
        {"threshold-b", F0R_PARAM_DOUBLE, "0 to 256", "default 96 (0.375)"},
        {"angle-mask", F0R_PARAM_DOUBLE, "0 to 45", "default 8 (0.177778)"},
        {"strength", F0R_PARAM_DOUBLE, "0 to 256", "default 128 (0.5)"},
        {"passes", F0R_PARAM_DOUBLE, "1 to 8", "default 1 (0)"},
        {"show-edges", F0R_PARAM_BOOL, "", "default off"},
        {"link-thresholds", F0R_PARAM_BOOL, "", "default on"},
        {"method", F0R_PARAM_DOUBLE, "0 to 1", "default 0 (0)"},
        {"edge-threshold", F0R_PARAM_DOUBLE, "1 to 255", "default 80 (0.311024)"},
        {"reach", F0R_PARAM_DOUBLE, "1 to 64", "default 16 (0.238095)"},
        {"detail", F0R_PARAM_DOUBLE, "0 to 100", "default 100 (1)"},
    };
    const Plugin& plugin = LoadedPlugin();
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(expected[i].name);
        f0r_param_info_t info{};
        plugin.getParamInfo(&info, i);
        ASSERT_NE(info.name, nullptr);
        EXPECT_STREQ(info.name, expected[i].name);
        EXPECT_EQ(info.type, expected[i].type);
        ASSERT_NE(info.explanation, nullptr);
        const std::string explanation = info.explanation;
        EXPECT_NE(explanation.find(expected[i].range), std::string::npos) << explanation;
        EXPECT_NE(explanation.find(expected[i].fallback), std::string::npos) << explanation;
    }
    // An index the plug-in does not have leaves the record alone.
    for (int index : {-1, 11, 1000}) {
        // The valid indices are 0 to 10, so the loop tries one below, one just past the end and
        // one far beyond. The record is made afresh each time with marker values, so a write to
        // its name or type shows up.
        f0r_param_info_t info{"untouched", 99, nullptr};
        plugin.getParamInfo(&info, index);
        EXPECT_STREQ(info.name, "untouched");
        EXPECT_EQ(info.type, 99);
    }
}

}  // namespace
}  // namespace morvinta::frei0r::test
