// The user shader's text: its hooks for every pass count and for the
// reconstruction, the textures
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
// The detail step's constants, which the shader writes in.
#include "detail_core.h"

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

// The player runs the plane stages, then the combined planes.
int StageOrder(const std::string& stage) { return stage == "LUMA" ? 0 : (stage == "CHROMA" ? 1 : 2); }

// A texture a hook binds must have been saved by a hook before it, or be a
// plane whose stage came before (a player drops a hook that binds anything
// else), and every saved texture must be read by a later one; the file
// lists the hooks in the order of their stages.
void ExpectEveryTextureSavedBeforeItIsBound(const std::vector<Hook>& hooks) {
    std::set<std::string> saved;
    std::map<std::string, int> reads;
    int stage = 0;
    for (const Hook& hook : hooks) {
        EXPECT_GE(StageOrder(hook.stage), stage) << hook.stage << " after a later stage";
        stage = StageOrder(hook.stage);
        auto available = [&](const std::string& name) {
            return saved.count(name) == 1 || (name == "LUMA" && hook.stage != "LUMA");
        };
        for (const std::string& bound : hook.binds) {
            if (bound == "HOOKED") continue;
            EXPECT_TRUE(available(bound)) << hook.stage << " binds " << bound << " before it is saved";
            EXPECT_TRUE(Contains(hook.code, bound + "_")) << bound << " is bound but never read";
            ++reads[bound];
        }
        if (!hook.widthOf.empty()) {
            const std::string sizeOf = hook.widthOf.substr(0, hook.widthOf.find('.'));
            EXPECT_TRUE(available(sizeOf)) << hook.widthOf;
            EXPECT_NE(std::find(hook.binds.begin(), hook.binds.end(), sizeOf), hook.binds.end()) << hook.widthOf;
        }
        if (!hook.save.empty()) saved.insert(hook.save);
    }
    for (const std::string& name : saved) EXPECT_GT(reads[name], 0) << name << " is saved but never bound";
}

// For n passes: n luma passes saving MORVINTA_Y1..Yn, the luma plane, n - 1
// chroma passes at luma size saving MORVINTA_C1..Cn-1, the chroma plane; the
// edge map is one hook for each plane. The reconstruction, and its edge map:
// the edges and the stairs at luma size on the chroma plane's stage, which
// is the first where both planes can be read, then the detail step's sums
// (wider than the frame by the window's margins), weights and, but for the
// edge map, the stairs' pixels unless it is 0, the chroma plane, and luma on
// the combined planes.
TEST(UserShader, EachPassCountHasItsHooksInOrderAndEveryTextureIsSavedBeforeItIsBound) {
    struct Case {
        int32_t passes;
        bool showEdges;
        bool reconstruct;
        std::vector<std::string> expected;  // stage:saved name, "-" for a hook that writes its plane
        int32_t detail = 100;
    };
    const std::vector<std::string> reconstruction = {
        "CHROMA:MORVINTA_EDGES",      "CHROMA:MORVINTA_STAIRS", "CHROMA:MORVINTA_GATE_SUMS", "CHROMA:MORVINTA_DETAIL",
        "CHROMA:MORVINTA_STAIRS_OUT", "CHROMA:-",               "NATIVE:-"};
    // The edge map blends nothing, and needs no stairs' pixels around.
    const std::vector<std::string> edgeMap = {"CHROMA:MORVINTA_EDGES",     "CHROMA:MORVINTA_STAIRS",
                                              "CHROMA:MORVINTA_GATE_SUMS", "CHROMA:MORVINTA_DETAIL",
                                              "CHROMA:-",                  "NATIVE:-"};
    const std::vector<std::string> withoutDetail = {"CHROMA:MORVINTA_EDGES", "CHROMA:MORVINTA_STAIRS", "CHROMA:-",
                                                    "NATIVE:-"};
    const std::vector<Case> cases = {
        {1, false, false, {"LUMA:MORVINTA_Y1", "LUMA:-", "CHROMA:-"}},
        {2, false, false, {"LUMA:MORVINTA_Y1", "LUMA:MORVINTA_Y2", "LUMA:-", "CHROMA:MORVINTA_C1", "CHROMA:-"}},
        {3, false, false,
         {"LUMA:MORVINTA_Y1", "LUMA:MORVINTA_Y2", "LUMA:MORVINTA_Y3", "LUMA:-", "CHROMA:MORVINTA_C1",
          "CHROMA:MORVINTA_C2", "CHROMA:-"}},
        {8, true, false, {"LUMA:-", "CHROMA:-"}},
        {3, false, true, reconstruction},
        {1, true, true, edgeMap},
        {1, false, true, reconstruction, 1},
        {1, false, true, withoutDetail, 0},
        {1, true, true, withoutDetail, 0},
    };
    for (const Case& c : cases) {
        Settings s = Defaults();
        s.passCount = c.passes;
        s.showEdges = c.showEdges;
        s.method = c.reconstruct ? 1 : 0;
        s.detail = c.detail;
        SCOPED_TRACE(std::to_string(c.passes) + (c.showEdges ? " passes, edge map" : " passes") +
                     (c.reconstruct ? ", reconstruct, detail " + std::to_string(c.detail) : ""));
        const std::vector<Hook> hooks = HooksOf(morvinta::shader::UserShaderText(s, SampleRange::Limited));
        std::vector<std::string> got;
        for (const Hook& hook : hooks) got.push_back(hook.stage + ":" + (hook.save.empty() ? "-" : hook.save));
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(morvinta::shader::PlanHooks(s).hooks, static_cast<int32_t>(hooks.size()));
        ExpectEveryTextureSavedBeforeItIsBound(hooks);
        // Every hook at luma size on the chroma plane's stage takes its size from the luma plane's.
        for (const Hook& hook : hooks) {
            if (hook.stage == "CHROMA" && !hook.save.empty()) {
                const bool sums = hook.save == "MORVINTA_GATE_SUMS";
                EXPECT_TRUE(c.reconstruct ? (sums ? hook.widthOf == "MORVINTA_EDGES.w 6 +"
                                                  : hook.widthOf == "LUMA.w" || hook.widthOf == "MORVINTA_EDGES.w")
                                          : hook.widthOf == "MORVINTA_Y" + std::to_string(c.passes) + ".w")
                    << hook.widthOf;
            }
        }
    }
    for (int32_t passes = 1; passes <= 8; ++passes) {
        Settings s = Defaults();
        s.passCount = passes;
        SCOPED_TRACE(passes);
        const std::vector<Hook> hooks = HooksOf(morvinta::shader::UserShaderText(s, SampleRange::Full));
        ASSERT_EQ(hooks.size(), static_cast<size_t>(2 * passes + 1));
        ExpectEveryTextureSavedBeforeItIsBound(hooks);
        size_t saves = 0;
        for (const Hook& hook : hooks) saves += hook.save.empty() ? 0 : 1;
        EXPECT_EQ(saves, static_cast<size_t>(2 * passes - 1));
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
    EXPECT_TRUE(Contains(text, "float(sampleOf(v) - 0) * (4096.0 / 255.0)"));
    EXPECT_FALSE(Contains(text, "219"));

    // Limited range; the angle mask off leaves the angle test out.
    s.angleMask = 0;
    const std::string limited = morvinta::shader::UserShaderText(s, SampleRange::Limited);
    EXPECT_TRUE(Contains(limited, "--angle-mask 0 --strength 200 --passes 3 --range limited\n"));
    EXPECT_TRUE(Contains(limited, "float(sampleOf(v) - 16) * (4096.0 / 219.0)"));
    EXPECT_TRUE(Contains(limited, "float(sampleOf(v) - 128) * (4096.0 / 224.0)"));
    EXPECT_FALSE(Contains(limited, "ANGLE_FACTOR"));
    EXPECT_FALSE(Contains(limited, "awayFromAxes"));

    // The edge map ignores strength and passes, and says so.
    s.showEdges = true;
    const std::string edges = morvinta::shader::UserShaderText(s, SampleRange::Limited);
    EXPECT_TRUE(Contains(edges, "--show-edges --range limited\n"));
    EXPECT_TRUE(Contains(edges, "the edge map;"));
    EXPECT_FALSE(Contains(edges, "STRENGTH"));
}

// The reconstruction's shader: the command that writes it names its own
// settings only, and the code holds the edge threshold on the 0-4096 scale,
// the reach, the detail and the kernel's fixed shares and the detail gate's
// constants, as the engine has them; the smoothing's settings change
// nothing in it, nor its settings the smoothing's shader.
TEST(UserShader, TheReconstructionsSettingsAreWrittenIntoItAndTheSmoothingsAreNot) {
    Settings s = Defaults();
    s.method = 1;
    s.edgeThreshold = 40;
    s.reach = 5;
    s.detail = 40;
    const std::string text = morvinta::shader::UserShaderText(s, SampleRange::Full);
    const morvinta::engine::ReconstructParams params = morvinta::engine::DeriveReconstructParams(40, 5, false, 40);
    EXPECT_TRUE(Contains(text, "// Written by: morvinta shader --method reconstruct --edge-threshold 40 --reach 5 "
                               "--detail 40 --range full\n"));
    EXPECT_TRUE(Contains(text, "// Settings: reconstruction, edge threshold 40 (8-bit levels), reach 5 pixels, fine "
                               "detail 40%; for full-range (0-255) video.\n"));
    EXPECT_TRUE(Contains(text, "const int DETAIL = 40;"));
    EXPECT_TRUE(Contains(text, "const int DETAIL_TOP = " + std::to_string(kDetailTop) + ";"));
    EXPECT_TRUE(Contains(text, "const int DETAIL_FLOOR = " + std::to_string(kDetailFloor) + ";"));
    EXPECT_TRUE(Contains(text, "const int DETAIL_RATIO_FLOOR = " + std::to_string(kDetailRatioFloor) + ";"));
    EXPECT_TRUE(Contains(text, "const int DETAIL_GRADIENT_BIAS = " + std::to_string(kDetailGradientBias) + ";"));
    // The gate's window: nine rows of the three texels x, x + 3 and x + 6 of sums across in threes.
    static_assert(kDetailRadius == 4, "the gate hook sums rows -4 to 4");
    EXPECT_TRUE(Contains(text, "for (int d = -4; d <= 4; ++d)"));
    EXPECT_TRUE(Contains(text, "threesAt(p.x, y) + threesAt(p.x + 3, y) + threesAt(p.x + 6, y)"));
    EXPECT_TRUE(Contains(text, "const int EDGE_THRESHOLD = " + std::to_string(params.threshold) + ";"));
    EXPECT_TRUE(Contains(text, "const int REACH = 5;"));
    EXPECT_TRUE(Contains(text, "const int MATCH = " + std::to_string(params.match) + ";"));
    EXPECT_TRUE(Contains(text, "const int SHARE = " + std::to_string(params.strength) + ";"));
    EXPECT_TRUE(Contains(text, "const int THIN = " + std::to_string(params.thin) + ";"));
    EXPECT_TRUE(Contains(text, "float(s - 0) * (4096.0 / 255.0)"));
    EXPECT_FALSE(Contains(text, "THRESHOLD_A2"));
    EXPECT_FALSE(Contains(text, "stairsAt(ivec2 q) {\n    ivec3 d = stairsDecision(q);\n    bool changed"));

    Settings other = s;
    other.thresholdA = 10;
    other.thresholdB = 200;
    other.angleMask = 0;
    other.strength = 3;
    other.passCount = 7;
    EXPECT_EQ(morvinta::shader::UserShaderText(other, SampleRange::Full), text);
    Settings smooth = Defaults();
    Settings smoothOther = smooth;
    smoothOther.edgeThreshold = 200;
    smoothOther.reach = 2;
    EXPECT_EQ(morvinta::shader::UserShaderText(smoothOther, SampleRange::Limited),
              morvinta::shader::UserShaderText(smooth, SampleRange::Limited));

    // The edge map paints 4096 where a pixel would change, and says so.
    s.showEdges = true;
    const std::string edges = morvinta::shader::UserShaderText(s, SampleRange::Limited);
    EXPECT_TRUE(Contains(edges, "--show-edges --method reconstruct --edge-threshold 40 --reach 5 --detail 40 --range "
                                "limited\n"));
    EXPECT_TRUE(Contains(edges, "reach 5 pixels, fine detail 40%; the edge map;"));
    EXPECT_TRUE(Contains(edges, "return ivec3(changed ? 4096 : 0, 0, 0);"));
    EXPECT_TRUE(Contains(edges, "return detailWeightAt(q) > 0 ? ivec3(4096, 0, 0) : stairsAt(q);"));
    EXPECT_FALSE(Contains(edges, "blendPixel(own"));
    EXPECT_FALSE(Contains(edges, "towardsBinomial(own"));

    // The detail at 0 takes no hook and no part of the code, as the kernel skips the step.
    s.showEdges = false;
    s.detail = 0;
    const std::string off = morvinta::shader::UserShaderText(s, SampleRange::Full);
    EXPECT_TRUE(Contains(off, "--reach 5 --detail 0 --range full\n"));
    EXPECT_TRUE(Contains(off, "reach 5 pixels, fine detail off;"));
    EXPECT_FALSE(Contains(off, "DETAIL"));
    EXPECT_FALSE(Contains(off, "detailWeight"));
    EXPECT_TRUE(Contains(text, "towardsBinomial(own, weight, sum16)"));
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

    wild.method = 1;
    wild.edgeThreshold = 0;
    wild.reach = 99;
    wild.detail = 101;
    near.method = 1;
    near.edgeThreshold = 1;
    near.reach = 64;
    near.detail = 100;
    EXPECT_EQ(morvinta::shader::UserShaderText(wild, SampleRange::Full),
              morvinta::shader::UserShaderText(near, SampleRange::Full));
    wild.edgeThreshold = 300;
    wild.reach = -4;
    wild.detail = -7;
    near.edgeThreshold = 255;
    near.reach = 1;
    near.detail = 0;
    EXPECT_EQ(morvinta::shader::UserShaderText(wild, SampleRange::Full),
              morvinta::shader::UserShaderText(near, SampleRange::Full));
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
