// The quality benchmark's own parts on cases with known answers: the metrics,
// the renderer's coverage, the scenes' seeds, the search's pass-by-pass
// filtering against the tool's, and the settings --try takes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "filter_run.h"
#include "metrics.h"
#include "raster.h"
#include "scenes.h"
#include "search.h"
#include "tried_settings.h"

namespace morvinta::quality {
namespace {

Picture Flat(int32_t width, int32_t height, uint8_t value) { return BlankPicture(width, height, value, value, value); }

// A picture with structure everywhere, so that every window has variance.
Picture Texture(int32_t width, int32_t height) {
    Picture p = Flat(width, height, 0);
    for (size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = static_cast<uint8_t>(40 + (i * 7919 + i / 3 * 104729) % 150);
    return p;
}

TEST(QualityMetrics, IdenticalPicturesScorePerfectly) {
    const Picture p = Texture(32, 24);
    EXPECT_TRUE(std::isinf(Psnr(p, p)));
    EXPECT_DOUBLE_EQ(Ssim(p, p), 1.0);
    const Damage d = DamageOf(p, p, p);
    EXPECT_EQ(d.pixels, 32 * 24);
    EXPECT_EQ(d.meanChange, 0.0);
    EXPECT_EQ(d.changedFraction, 0.0);
}

// Every sample off by k: the mean squared error is k squared. Between two
// flat pictures the windows have no variance, so SSIM is its luminance term.
TEST(QualityMetrics, AKnownOffsetGivesKnownPsnrAndSsim) {
    const double c1 = (0.01 * 255) * (0.01 * 255);
    for (const int32_t k : {1, 5, 40}) {
        const Picture a = Flat(20, 20, 100), b = Flat(20, 20, static_cast<uint8_t>(100 + k));
        EXPECT_NEAR(Psnr(a, b), 20 * std::log10(255.0 / k), 1e-9) << k;
        const double luminance = (2.0 * 100 * (100 + k) + c1) / (100.0 * 100 + (100.0 + k) * (100 + k) + c1);
        EXPECT_NEAR(Ssim(a, b), luminance, 1e-12) << k;
    }
    // On a textured picture an offset leaves the structure: SSIM stays near 1,
    // and lower than for the picture itself.
    const Picture t = Texture(40, 40);
    Picture shifted = t;
    for (uint8_t& v : shifted.rgb) v = static_cast<uint8_t>(v + 20);
    EXPECT_NEAR(Psnr(t, shifted), 20 * std::log10(255.0 / 20), 1e-9);
    EXPECT_LT(Ssim(t, shifted), 1.0);
    EXPECT_GT(Ssim(t, shifted), 0.9);
    // The negative of a texture has its structure reversed.
    Picture negative = t;
    for (uint8_t& v : negative.rgb) v = static_cast<uint8_t>(255 - v);
    EXPECT_LT(Ssim(t, negative), 0.0);
}

TEST(QualityMetrics, EdgePsnrAndDamageCountOnlyTheirPixels) {
    const Picture truth = Flat(10, 10, 50);
    Picture input = truth, output = truth;
    // Pixel 3 is wrong in the input (so not an untouched pixel); pixel 7 was
    // right and the output moved it by 6 in one channel.
    input.rgb[3 * 3] = 90;
    output.rgb[3 * 3] = 60;
    output.rgb[7 * 3 + 1] = 56;
    std::vector<uint8_t> mask(100, 0);
    mask[3] = 1;
    EXPECT_NEAR(PsnrWhere(truth, output, mask), 10 * std::log10(255.0 * 255.0 / (100.0 / 3)), 1e-9);
    EXPECT_TRUE(std::isinf(PsnrWhere(truth, output, std::vector<uint8_t>(100, 0))));
    const Damage d = DamageOf(truth, input, output);
    EXPECT_EQ(d.pixels, 99);
    EXPECT_NEAR(d.meanChange, 6.0 / (3 * 99), 1e-12);
    EXPECT_NEAR(d.changedFraction, 1.0 / 99, 1e-12);
}

// A black rectangle up to x = 10.375 on white: eight samples across each
// pixel put three of column 10's inside, so the truth there is five eighths
// white; the input's sample at the pixel's centre falls outside.
TEST(QualityScenes, TheTruthIsExactCoverageAndTheInputOneSampleAtTheCentre) {
    SceneDrawing d;
    d.scene.width = d.scene.height = 16;
    Shape paper, ink;
    paper.geometry = RectangleOf(-1, -1, 17, 17);
    paper.paint = FlatPaint({255, 255, 255});
    ink.geometry = RectangleOf(-1, -1, 10.375, 17);
    ink.paint = FlatPaint({0, 0, 0});
    d.scene.shapes = {paper, ink};
    const TestScene s = RenderScene(d, "edge");
    for (int32_t y = 0; y < 16; ++y) {
        const auto at = [&](const Picture& p, int32_t x) { return p.rgb[(static_cast<size_t>(y) * 16 + static_cast<size_t>(x)) * 3]; };
        EXPECT_EQ(at(s.truth, 9), 0);
        EXPECT_EQ(at(s.truth, 10), 159);  // 255 x 5/8, rounded
        EXPECT_EQ(at(s.truth, 11), 255);
        EXPECT_EQ(at(s.input, 9), 0);
        EXPECT_EQ(at(s.input, 10), 255);
        for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(s.edges[static_cast<size_t>(y) * 16 + static_cast<size_t>(x)], x == 10 ? 1 : 0);
    }
}

TEST(QualityScenes, ASeedDrawsTheSameScenesAndAnotherSeedOthers) {
    for (const KindInfo& kind : Kinds()) {
        const TestScene a = RenderScene(DrawScene(kind.kind, 1, 64), kind.name);
        const TestScene again = RenderScene(DrawScene(kind.kind, 1, 64), kind.name);
        const TestScene other = RenderScene(DrawScene(kind.kind, 2, 64), kind.name);
        EXPECT_EQ(a.truth.rgb, again.truth.rgb) << kind.name;
        EXPECT_EQ(a.input.rgb, again.input.rgb) << kind.name;
        EXPECT_NE(a.truth.rgb, other.truth.rgb) << kind.name;
        // The input strays from the truth, or there would be nothing to measure.
        EXPECT_LT(Psnr(a.truth, a.input), 45.0) << kind.name;
    }
}

// The search scores each pass count from one run; every one of them must be
// what the tool writes for that many passes.
TEST(QualitySearch, PassByPassOutputIsTheToolsForEachPassCount) {
    const TestScene scene = RenderScene(DrawScene(Kind::LineArt, 3, 96), "line art");
    kit::Settings s = FilterDefaults();
    s.thresholdA = 40;
    s.thresholdB = 150;
    s.angleMask = 0;
    s.strength = 96;
    PassRunner runner(scene.input);
    int32_t seen = 0;
    runner.Run(s, 8, [&](int32_t passes, const Picture& output) {
        kit::Settings t = s;
        t.passCount = passes;
        EXPECT_EQ(output.rgb, FilterAsTool(scene.input, t).rgb) << passes << " passes";
        ++seen;
    });
    EXPECT_EQ(seen, 8);
}

// --try takes the five sliders over the filter's whole ranges, as the tool
// does, and nothing more or less.
TEST(QualityOptions, TryTakesFiveSlidersInTheFiltersRanges) {
    struct Case {
        const char* text;
        bool taken;
        int32_t a, b, angle, strength, passes;
    };
    const Case cases[] = {
        {"64 64 8 128 2", true, 64, 64, 8, 128, 2},
        {"0 256 45 0 8", true, 0, 256, 45, 0, 8},  // every end, strength 0 among them
        {" 96 32 0 256 1 ", true, 96, 32, 0, 256, 1},
        {"96 96 8 128 9", false, 0, 0, 0, 0, 0},
        {"96 96 46 128 1", false, 0, 0, 0, 0, 0},
        {"96 96 8 -1 1", false, 0, 0, 0, 0, 0},
        {"257 96 8 128 1", false, 0, 0, 0, 0, 0},
        {"96 96 8 128", false, 0, 0, 0, 0, 0},
        {"96 96 8 128 1 1", false, 0, 0, 0, 0, 0},
        {"96,96,8,128,1", false, 0, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("--try \"") + c.text + "\"");
        kit::Settings s = FilterDefaults();
        s.thresholdA = -7;  // left alone on a refusal
        ASSERT_EQ(ParseTried(c.text, s), c.taken);
        if (!c.taken) {
            EXPECT_EQ(s.thresholdA, -7);
            continue;
        }
        EXPECT_EQ(s.thresholdA, c.a);
        EXPECT_EQ(s.thresholdB, c.b);
        EXPECT_EQ(s.angleMask, c.angle);
        EXPECT_EQ(s.strength, c.strength);
        EXPECT_EQ(s.passCount, c.passes);
        EXPECT_EQ(s.linkThresholds, FilterDefaults().linkThresholds);
    }
}

// A setting counts as reaching a PSNR within a damage limit only by a pass
// count that keeps to the limit, however far another pass count goes past it.
TEST(QualitySearch, ReachingAPsnrWithinADamageLimitTakesAPassWithinIt) {
    struct Case {
        const char* what;
        std::vector<double> psnr, damage;  // by pass count
        bool reaches;                      // 40.5 dB with damage at most 0.02
    };
    const Case cases[] = {
        {"one pass at the limit", {41.0}, {0.02}, true},
        {"one pass short of the PSNR", {40.4}, {0.0}, false},
        {"the second pass far above, just over the limit", {40.0, 43.0}, {0.01, 0.021}, false},
        {"the first pass over, the second within", {43.0, 40.6}, {0.05, 0.015}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PassScores s;
        for (size_t p = 0; p < c.psnr.size(); ++p) {
            s.psnr.push_back({0.0, c.psnr[p]});  // scene 1; scene 0 is another's
            s.damage.push_back({0.0, c.damage[p]});
        }
        EXPECT_EQ(ReachesWithinDamage(s, 1, 40.5, 0.02), c.reaches);
    }
}

}  // namespace
}  // namespace morvinta::quality
