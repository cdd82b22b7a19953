// The user shader's text: its hooks for every pass count, the textures
// that pass between them, the settings written into it, and the conversion
// constants against the kit's y4m conversions. Whether the GLSL computes what
// the tool does is for the players to show (scripts/suites/80-shader.sh and
// 81-shader-mpv.sh).
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "morvinta/filter_table.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/settings.h"
#include "morvinta/shader/user_shader.h"
#include "sample_scale.h"

namespace {

using morvinta::kit::Settings;
using morvinta::shader::SampleRange;

Settings Defaults() { return morvinta::kit::DefaultSettings(); }

// One `//!HOOK` block: its directives, and the code after them.
struct Hook {
    std::string stage;
    std::vector<std::string> binds;
    std::string save;
    std::string widthOf;
    std::string code;
};

std::vector<Hook> HooksOf(const std::string& text) {
    std::vector<Hook> hooks;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        auto directive = [&](const std::string& name) -> std::string {
            const std::string prefix = "//!" + name + " ";
            return line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : std::string();
        };
        if (!directive("HOOK").empty()) {
            hooks.push_back(Hook{directive("HOOK"), {}, {}, {}, {}});
        } else if (hooks.empty()) {
            continue;  // the header comment
        } else if (!directive("BIND").empty()) {
            hooks.back().binds.push_back(directive("BIND"));
        } else if (!directive("SAVE").empty()) {
            hooks.back().save = directive("SAVE");
        } else if (!directive("WIDTH").empty()) {
            hooks.back().widthOf = directive("WIDTH");
        } else {
            hooks.back().code += line + "\n";
        }
    }
    return hooks;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// For n passes: n luma passes saving MORVINTA_Y1..Yn, the luma plane, n - 1
// chroma passes at luma size saving MORVINTA_C1..Cn-1, the chroma plane; the
// edge map is one hook for each plane. A texture a hook binds must have been
// saved by a hook before it (a player drops a hook that binds anything
// else), and every saved texture must be read by a later one.
TEST(UserShader, EachPassCountHasItsHooksInOrderAndEveryTextureIsSavedBeforeItIsBound) {
    struct Case {
        int32_t passes;
        bool showEdges;
        std::vector<std::string> expected;  // stage:saved name, "-" for a hook that writes its plane
    };
    const std::vector<Case> cases = {
        {1, false, {"LUMA:MORVINTA_Y1", "LUMA:-", "CHROMA:-"}},
        {2, false, {"LUMA:MORVINTA_Y1", "LUMA:MORVINTA_Y2", "LUMA:-", "CHROMA:MORVINTA_C1", "CHROMA:-"}},
        {3, false,
         {"LUMA:MORVINTA_Y1", "LUMA:MORVINTA_Y2", "LUMA:MORVINTA_Y3", "LUMA:-", "CHROMA:MORVINTA_C1",
          "CHROMA:MORVINTA_C2", "CHROMA:-"}},
        {8, true, {"LUMA:-", "CHROMA:-"}},
    };
    for (const Case& c : cases) {
        Settings s = Defaults();
        s.passCount = c.passes;
        s.showEdges = c.showEdges;
        SCOPED_TRACE(std::to_string(c.passes) + (c.showEdges ? " passes, edge map" : " passes"));
        const std::vector<Hook> hooks = HooksOf(morvinta::shader::UserShaderText(s, SampleRange::Limited));
        std::vector<std::string> got;
        for (const Hook& hook : hooks) got.push_back(hook.stage + ":" + (hook.save.empty() ? "-" : hook.save));
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(morvinta::shader::PlanHooks(s).hooks, static_cast<int32_t>(hooks.size()));
    }
    for (int32_t passes = 1; passes <= 8; ++passes) {
        Settings s = Defaults();
        s.passCount = passes;
        SCOPED_TRACE(passes);
        const std::vector<Hook> hooks = HooksOf(morvinta::shader::UserShaderText(s, SampleRange::Full));
        ASSERT_EQ(hooks.size(), static_cast<size_t>(2 * passes + 1));
        std::set<std::string> saved;
        std::map<std::string, int> reads;
        for (const Hook& hook : hooks) {
            for (const std::string& bound : hook.binds) {
                if (bound == "HOOKED") continue;
                EXPECT_EQ(saved.count(bound), 1u) << hook.stage << " binds " << bound << " before it is saved";
                EXPECT_TRUE(Contains(hook.code, bound + "_")) << bound << " is bound but never read";
                ++reads[bound];
            }
            if (!hook.widthOf.empty()) {
                EXPECT_EQ(saved.count(hook.widthOf.substr(0, hook.widthOf.size() - 2)), 1u);
            }
            if (!hook.save.empty()) saved.insert(hook.save);
            // Chroma hooks at luma size take the luma texture's size.
            if (hook.stage == "CHROMA" && !hook.save.empty()) {
                EXPECT_EQ(hook.widthOf, "MORVINTA_Y" + std::to_string(passes) + ".w");
            }
        }
        for (const std::string& name : saved) EXPECT_GT(reads[name], 0) << name << " is saved but never bound";
        EXPECT_EQ(saved.size(), static_cast<size_t>(2 * passes - 1));
    }
}

// The header says what the shader does, with the command that writes it
// again; the code holds the derived thresholds, the angle factor and the
// blend weights of those settings, and the range's conversion constants.
TEST(UserShader, TheSettingsAndTheRangeAreWrittenIntoIt) {
    Settings s = Defaults();
    s.thresholdA = 40;
    s.thresholdB = 140;
    s.angleMask = 20;
    s.strength = 200;
    s.passCount = 3;
    const std::string text = morvinta::shader::UserShaderText(s, SampleRange::Full);
    const morvinta::engine::PassParams params = morvinta::engine::DerivePassParams(40, 140, 20, 200);
    EXPECT_TRUE(Contains(text, "// Written by: morvinta shader --threshold-a 40 --threshold-b 140 --angle-mask 20 "
                               "--strength 200 --passes 3 --range full\n"));
    EXPECT_TRUE(Contains(text, "Morvinta " MORVINTA_VERSION_TEXT));
    EXPECT_TRUE(Contains(text, "const int THRESHOLD_A2 = " + std::to_string(params.thresholdA2) + ";"));
    EXPECT_TRUE(Contains(text, "const int THRESHOLD_B2 = " + std::to_string(params.thresholdB2) + ";"));
    EXPECT_TRUE(Contains(text, "const int ANGLE_FACTOR = " + std::to_string(params.angleFactor) + ";"));
    EXPECT_TRUE(Contains(text, "const int STRENGTH = 200;"));
    EXPECT_TRUE(Contains(text, "const int CENTRE = 224;"));
    EXPECT_TRUE(Contains(text, "float(s - 0) * (4096.0 / 255.0)"));
    EXPECT_FALSE(Contains(text, "219"));

    // Limited range; the angle mask off leaves the angle test out.
    s.angleMask = 0;
    const std::string limited = morvinta::shader::UserShaderText(s, SampleRange::Limited);
    EXPECT_TRUE(Contains(limited, "--angle-mask 0 --strength 200 --passes 3 --range limited\n"));
    EXPECT_TRUE(Contains(limited, "float(s - 16) * (4096.0 / 219.0)"));
    EXPECT_TRUE(Contains(limited, "float(s - 128) * (4096.0 / 224.0)"));
    EXPECT_FALSE(Contains(limited, "ANGLE_FACTOR"));
    EXPECT_FALSE(Contains(limited, "awayFromAxes"));

    // The edge map ignores strength and passes, and says so.
    s.showEdges = true;
    const std::string edges = morvinta::shader::UserShaderText(s, SampleRange::Limited);
    EXPECT_TRUE(Contains(edges, "--show-edges --range limited\n"));
    EXPECT_TRUE(Contains(edges, "the edge map;"));
    EXPECT_FALSE(Contains(edges, "STRENGTH"));
}

// As the filter takes them: a value outside its range counts as the nearest
// one within.
TEST(UserShader, SettingsOutsideTheirRangesCountAsTheNearestWithin) {
    Settings wild = Defaults();
    wild.thresholdA = -3;
    wild.thresholdB = 300;
    wild.angleMask = 90;
    wild.strength = 999;
    wild.passCount = 12;
    Settings near = Defaults();
    near.thresholdA = 0;
    near.thresholdB = 256;
    near.angleMask = 45;
    near.strength = 256;
    near.passCount = 8;
    EXPECT_EQ(morvinta::shader::UserShaderText(wild, SampleRange::Limited),
              morvinta::shader::UserShaderText(near, SampleRange::Limited));
    wild.passCount = 0;
    EXPECT_EQ(morvinta::shader::PlanHooks(wild).hooks, 3);
}

// As the shader computes it: the product in single precision, rounded to
// the nearest integer.
int32_t FloatQuotient(int32_t n, int32_t span) {
    const float product = static_cast<float>(n) * (4096.0f / static_cast<float>(span));
    return static_cast<int32_t>(std::lround(product));
}

int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The forms the shader is written with, on the constants of each range,
// give the kit's values for every 8-bit sample, every Y and chroma value
// the filter can make of them, and every chroma mean of 1, 2 or 4 positions.
TEST(UserShader, ItsConversionConstantsGiveTheKitsConversions) {
    for (const SampleRange range : {SampleRange::Limited, SampleRange::Full}) {
        const bool full = range == SampleRange::Full;
        SCOPED_TRACE(morvinta::shader::SampleRangeName(range));
        const morvinta::shader::SampleScale k = morvinta::shader::ScaleOf(range);
        int32_t lowY = 1 << 20, highY = -(1 << 20), lowC = lowY, highC = highY;
        for (int32_t sample = 0; sample <= 255; ++sample) {
            const int32_t y = FloatQuotient(sample - k.lumaBlack, k.lumaSpan);
            const int32_t c = FloatQuotient(sample - 128, k.chromaSpan);
            ASSERT_EQ(y, morvinta::kit::YuvLumaToYc(sample, 8, full)) << sample;
            ASSERT_EQ(c, morvinta::kit::YuvChromaToYc(sample, 8, full)) << sample;
            lowY = std::min(lowY, y), highY = std::max(highY, y), lowC = std::min(lowC, c), highC = std::max(highC, c);
        }
        // Blends stay within the values they start from; the edge map adds 0 and 4096.
        for (int32_t y = std::min(lowY, 0); y <= std::max(highY, 4096); ++y) {
            ASSERT_EQ(Clamp255((std::max(y * k.lumaSpan + k.lumaBlack * 4096, 0) + 2048) >> 12),
                      morvinta::kit::YcToYuvLuma(y, 8, full))
                << y;
        }
        for (int32_t log2Count = 0; log2Count <= 2; ++log2Count) {
            const int32_t count = 1 << log2Count;
            for (int32_t sum = lowC * count; sum <= highC * count; ++sum) {
                const int32_t shift = 12 + log2Count;
                const int32_t n = std::max(sum * k.chromaSpan + (128 << shift), 0);
                ASSERT_EQ(Clamp255((n + (1 << (shift - 1))) >> shift),
                          morvinta::kit::YcToYuvChroma(sum, count, 8, full))
                    << sum << " over " << count;
            }
        }
    }
}

}  // namespace
