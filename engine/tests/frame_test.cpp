// Whole-frame behaviour of ProcessFrame: borders, thread counts, the image
// exchange, tiny and padded frames, and agreement with a 64-bit model.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "filter_rig.h"

namespace {

// Stops at the first differing pixel, so a broken frame gives one message instead of hundreds. The
// width serves only to turn an index into coordinates: with width 7, index 25 is (4, 3). A failure
// leaves this helper but not the calling test, which goes on to its next case.
void ExpectSameFrame(const std::vector<YcPixel>& got, const std::vector<YcPixel>& want, int32_t width,
                     const std::string& context) {
    ASSERT_EQ(got.size(), want.size()) << context;
    for (size_t i = 0; i < got.size(); ++i) {
        if (!SamePixel(got[i], want[i])) {
            FAIL() << context << ": first difference at (" << i % static_cast<size_t>(width) << ", "
                   << i / static_cast<size_t>(width) << "): got (" << got[i].y << ", " << got[i].cb << ", "
                   << got[i].cr << "), want (" << want[i].y << ", " << want[i].cb << ", " << want[i].cr << ")";
        }
    }
}

// Filters one frame in a rig of its own, so no pixels or settings carry over between calls. Input
// and result are rows of w pixels without padding, whatever the stride, which lets callers compare
// results from different strides directly.
std::vector<YcPixel> Filter(const std::vector<YcPixel>& input, int32_t w, int32_t h, int32_t stride,
                            const Settings& s, int32_t threads) {
    FilterRig rig(w, h, stride, threads);
    rig.image.Fill(input);
    rig.Apply(s);
    EXPECT_EQ(rig.Run(), 1);
    EXPECT_TRUE(rig.CanariesIntact()) << "a write landed outside the frame";
    return rig.Output();
}

// Draws settings within the sliders' ranges. The order of the draws is part of what a seed means:
// adding or moving one changes the settings that later draws give for the same seed.
Settings RandomSettings(std::mt19937& rng) {
    auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    Settings s = DefaultFilterSettings();
    // Low thresholds are over-represented so that plenty of pixels qualify.
    s.thresholdA = in(0, 3) == 0 ? in(0, 256) : in(0, 24);
    s.thresholdB = in(0, 3) == 0 ? in(0, 256) : in(0, 24);
    // Zero is a special case in the derived parameters, where the angle factor becomes -1, so it
    // gets a third of the draws instead of one in 46.
    s.angleMask = in(0, 2) == 0 ? 0 : in(0, 45);
    // One draw in five lands exactly on 0 or 256, the two ends of the blend range, which a uniform
    // draw would seldom hit.
    s.strength = in(0, 4) == 0 ? 256 * in(0, 1) : in(0, 256);
    s.passCount = in(1, 8);
    s.showEdges = in(0, 4) == 0;
    return s;
}

// The seed fixes the size, stride, settings, pixels and thread count, so the seed in a failure
// message is enough to repeat that case. Sizes start at 1x1, which takes in frames without
// interior pixels and frames with fewer rows than threads.
TEST(Frame, MatchesTheWideArithmeticModelOnRandomFrames) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        const int32_t w = std::uniform_int_distribution<int32_t>(1, 40)(rng);
        const int32_t h = std::uniform_int_distribution<int32_t>(1, 24)(rng);
        const int32_t stride = w + std::uniform_int_distribution<int32_t>(0, 5)(rng);
        const Settings s = RandomSettings(rng);
        const std::vector<YcPixel> input = NoiseFrame(w, h, seed, seed % 2 == 0);
        const int32_t threads = std::uniform_int_distribution<int32_t>(0, 9)(rng);
        ExpectSameFrame(Filter(input, w, h, stride, s, threads), ReferenceFilter(input, w, h, s), w,
                        "seed " + std::to_string(seed) + ", " + std::to_string(w) + "x" + std::to_string(h) +
                            " stride " + std::to_string(stride) + ", A " + std::to_string(s.thresholdA) + " B " +
                            std::to_string(s.thresholdB) + " angle " + std::to_string(s.angleMask) +
                            " strength " + std::to_string(s.strength) + " passes " +
                            std::to_string(s.passCount) + (s.showEdges ? " preview" : ""));
    }
}

// The square of 65535 is 4294836225, about twice the largest signed 32-bit value, so a wrapped
// result could fall below the threshold and hide the edge.
TEST(Frame, ExtremeLumaStepsAreEdgesWithoutOverflow) {
    // Differences of 65535 would wrap a 32-bit square; the edge must still be found.
    const int32_t w = 7, h = 7;
    std::vector<YcPixel> input(static_cast<size_t>(w * h));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // The step runs along a diagonal. The centre (3, 3) has the sum 6 and is bright, while
            // its neighbours (2, 3) and (3, 2) have the sum 5 and are dark.
            input[static_cast<size_t>(y * w + x)] = YcPixel{static_cast<int16_t>(x + y >= 6 ? 32767 : -32768), 0, 0};
        }
    }
    for (int32_t threshold : {0, 1, 96, 256}) {
        Settings s = DefaultFilterSettings();
        s.thresholdA = s.thresholdB = threshold;
        s.showEdges = true;
        const std::vector<YcPixel> out = Filter(input, w, h, w, s, 1);
        // The preview marks an edge with luma 4096. Even the highest threshold, 256, corresponds
        // to a step of 4096, far below the 65535 here, so the centre counts as an edge at each
        // threshold tried.
        EXPECT_EQ(out[static_cast<size_t>(3 * w + 3)].y, 4096) << "threshold " << threshold;
        ExpectSameFrame(out, ReferenceFilter(input, w, h, s), w, "threshold " + std::to_string(threshold));
    }
}

TEST(Frame, BordersAreCopiedWhateverTheSettings) {
    const int32_t w = 9, h = 8;
    const std::vector<YcPixel> input = NoiseFrame(w, h, 7, true);
    for (int32_t strength : {0, 128, 256}) {
        // Odd counts finish in the scratch image and even ones in the original image. A border
        // that was not copied in every pass would therefore show in the result of one or the
        // other.
        for (int32_t passes : {1, 3, 8}) {
            Settings s = DefaultFilterSettings();
            s.thresholdA = s.thresholdB = s.angleMask = 0;
            s.strength = strength;
            s.passCount = passes;
            const std::vector<YcPixel> out = Filter(input, w, h, w + 2, s, 3);
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    // Skips the interior, leaving the 30 border pixels of the 9x8 frame.
                    if (x > 0 && y > 0 && x < w - 1 && y < h - 1) continue;
                    const size_t i = static_cast<size_t>(y * w + x);
                    EXPECT_TRUE(SamePixel(out[i], input[i])) << "border (" << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST(Frame, OutputDoesNotDependOnTheThreadCount) {
    const int32_t w = 23, h = 11;
    const std::vector<YcPixel> input = NoiseFrame(w, h, 99, false);
    for (bool preview : {false, true}) {
        Settings s = DefaultFilterSettings();
        s.thresholdA = 10;
        s.thresholdB = 30;
        s.angleMask = 3;
        s.passCount = 3;
        s.showEdges = preview;
        const std::vector<YcPixel> alone = Filter(input, w, h, w, s, 0);
        // The frame has 9 interior rows, so these counts go from one band for all of them, through
        // one row per band at h - 2, to 31 threads, where most have no interior row. The stride
        // differs from the baseline's as well, so padding must not affect the result either.
        for (int32_t threads : {1, 2, 3, 7, h - 2, h - 1, h, h + 20}) {
            ExpectSameFrame(Filter(input, w, h, w + 1, s, threads), alone, w,
                            std::to_string(threads) + " threads" + (preview ? ", preview" : ""));
        }
    }
}

TEST(Frame, EachRunExchangesTheImages) {
    struct Case {
        int32_t passes;
        bool preview;
        int32_t runs;
        bool endsInScratch;
    };
    // The number of runs decides where the result lies: three passes go image to scratch, back to
    // the image, and to scratch again. The preview is a single run, so it ends in scratch even
    // when eight passes are set.
    for (const Case c : {Case{1, false, 1, true}, Case{2, false, 2, false}, Case{8, false, 8, false},
                         Case{3, false, 3, true}, Case{8, true, 1, true}}) {
        for (int32_t threads : {0, 2}) {
            FilterRig rig(6, 5, 6, threads);
            rig.image.Fill(NoiseFrame(6, 5, 3, false));
            Settings s = DefaultFilterSettings();
            s.passCount = c.passes;
            s.showEdges = c.preview;
            rig.Apply(s);
            // Saved before the run, because the run exchanges these two pointers in the frame
            // itself.
            YcPixel* const current = rig.frame.current;
            YcPixel* const scratch = rig.frame.scratch;
            EXPECT_EQ(rig.Run(), 1);
            const std::string context =
                std::to_string(c.passes) + " passes" + (c.preview ? ", preview" : "") + ", threads " +
                std::to_string(threads);
            EXPECT_EQ(rig.frame.current, c.endsInScratch ? scratch : current) << context;
            EXPECT_EQ(rig.frame.scratch, c.endsInScratch ? current : scratch) << context;
            if (threads > 0) {
                EXPECT_EQ(rig.host->runCount, c.runs) << context;
            }
            EXPECT_EQ(rig.frame.width, 6);
            EXPECT_EQ(rig.frame.height, 5);
            EXPECT_EQ(rig.frame.stride, 6);
        }
    }
}

// Pass one reads the image and writes scratch; pass two reads scratch and writes the image.
// Afterwards both results are still present, so each can be checked against the model with the
// matching pass count.
TEST(Frame, TwoPassesLeaveTheFirstResultInScratch) {
    const int32_t w = 12, h = 9;
    const std::vector<YcPixel> input = NoiseFrame(w, h, 5, false);
    Settings s = DefaultFilterSettings();
    s.thresholdA = s.thresholdB = 4;
    s.angleMask = 0;
    s.passCount = 2;
    FilterRig rig(w, h, w, 2);
    rig.image.Fill(input);
    rig.Apply(s);
    rig.Run();
    Settings once = s;
    once.passCount = 1;
    ExpectSameFrame(rig.scratch.Dense(), ReferenceFilter(input, w, h, once), w, "first pass");
    ExpectSameFrame(rig.image.Dense(), ReferenceFilter(input, w, h, s), w, "second pass");
}

TEST(Frame, TinyFramesAreAllBorder) {
    // Under three rows every pixel is a border pixel; width 0 writes nothing.
    for (int32_t h = 0; h <= 3; ++h) {
        // The loop reaches 3x3, whose centre (1, 1) is an interior pixel, so results are compared
        // with the model and not simply with the input.
        for (int32_t w = 0; w <= 3; ++w) {
            for (bool preview : {false, true}) {
                for (int32_t threads : {0, 1, 2, 5}) {
                    Settings s = DefaultFilterSettings();
                    s.thresholdA = s.thresholdB = s.angleMask = 0;
                    s.showEdges = preview;
                    const std::vector<YcPixel> input = NoiseFrame(w, h, 11, true);
                    FilterRig rig(w, h, w + 2, threads);
                    rig.image.Fill(input);
                    rig.Apply(s);
                    EXPECT_EQ(rig.Run(), 1);
                    const std::string context = std::to_string(w) + "x" + std::to_string(h) + " threads " +
                                                std::to_string(threads) + (preview ? " preview" : "");
                    // The default single pass exchanges the images even when the frame has no
                    // pixels, so a host finds the result in the same place at any size.
                    EXPECT_EQ(rig.frame.current, rig.scratch.pixels()) << context;
                    EXPECT_TRUE(rig.CanariesIntact()) << context;
                    // A width of 0 is replaced by 1 because the helper divides by it when it
                    // reports a difference.
                    ExpectSameFrame(rig.Output(), ReferenceFilter(input, w, h, s), w > 0 ? w : 1, context);
                }
            }
        }
    }
}

TEST(Frame, PaddingBetweenRowsIsNeverTouched) {
    for (int32_t pad : {1, 7, 33}) {
        const int32_t w = 17, h = 6;
        Settings s = DefaultFilterSettings();
        s.thresholdA = s.thresholdB = s.angleMask = 0;
        // With two passes both images are written, so the padding of each is put at risk. The
        // preview writes just the scratch image. Filter itself checks that nothing outside the
        // frame changed.
        s.passCount = 2;
        for (bool preview : {false, true}) {
            s.showEdges = preview;
            const std::vector<YcPixel> input = NoiseFrame(w, h, 13, true);
            ExpectSameFrame(Filter(input, w, h, w + pad, s, 4), ReferenceFilter(input, w, h, s), w,
                            "pad " + std::to_string(pad));
        }
    }
}

// The pass count beyond its range: above 8 it counts as 8 (INT_MAX would
// keep a frame for hours); 0 or less runs no pass, leaving both images and
// both pointers as they were, as hosts rely on.
TEST(Frame, PassCountsOutOfRangeCountAsEightOrNone) {
    const int32_t w = 19, h = 9;
    const std::vector<YcPixel> input = NoiseFrame(w, h, 17, false);
    Settings s = DefaultFilterSettings();
    s.thresholdA = s.thresholdB = s.angleMask = 0;
    Settings eight = s;
    eight.passCount = 8;
    const std::vector<YcPixel> wantEight = ReferenceFilter(input, w, h, eight);
    for (int32_t passes : {9, 100000, INT_MAX, 0, -1, INT_MIN}) {
        for (int32_t threads : {0, 3}) {
            const std::string context = std::to_string(passes) + " passes, " + std::to_string(threads) + " threads";
            FilterRig rig(w, h, w, threads);
            rig.image.Fill(input);
            // Scratch gets noise of its own, different from the input, so the cases without a pass
            // can prove that it was not written.
            const std::vector<YcPixel> stale = NoiseFrame(w, h, 18, true);
            rig.scratch.Fill(stale);
            s.passCount = passes;
            rig.Apply(s);
            EXPECT_EQ(rig.Run(), 1) << context;
            // An even count ends where it began, in the image.
            EXPECT_EQ(rig.frame.current, rig.image.pixels()) << context;
            EXPECT_EQ(rig.frame.scratch, rig.scratch.pixels()) << context;
            if (passes > 0) {
                ExpectSameFrame(rig.image.Dense(), wantEight, w, context);
                if (threads > 0) {
                    // The runner is called once per pass, so its call count shows that the limit
                    // held even if further passes would have changed little.
                    EXPECT_EQ(rig.host->runCount, 8) << context;
                }
            } else {
                ExpectSameFrame(rig.image.Dense(), input, w, context);
                ExpectSameFrame(rig.scratch.Dense(), stale, w, context);
            }
        }
    }
}

// A runner that tells its one worker call there are no bands, or fewer: that
// call still writes every row, so no stale scratch pixel becomes output.
int32_t g_bandCountTold = 0;

// Makes one worker call, as band 0, with the count the test has chosen. The host takes a plain
// function pointer, so the count has to come through the global, which must be set before the run.
int32_t MORVINTA_CDECL RunTellingNoBands(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame) {
    worker(0, g_bandCountTold, handle, frame);
    return 1;
}

TEST(Frame, ARunnerThatReportsNoBandsStillGetsEveryRow) {
    for (int32_t told : {0, -1, INT_MIN}) {
        // The three sizes have nine interior rows, none, and exactly one.
        for (const auto& [w, h] : {std::pair<int32_t, int32_t>{23, 11}, {5, 2}, {7, 3}}) {
            for (const bool preview : {false, true}) {
                const std::string context = "count " + std::to_string(told) + ", " + std::to_string(w) + "x" +
                                            std::to_string(h) + (preview ? ", preview" : "");
                Settings s = DefaultFilterSettings();
                s.thresholdA = s.thresholdB = 10;
                s.angleMask = 0;
                // An odd number of passes ends in scratch, so rows that no pass wrote would appear
                // in the output as the noise put there below.
                s.passCount = 3;
                s.showEdges = preview;
                const std::vector<YcPixel> input = NoiseFrame(w, h, 21, false);
                FilterRig rig(w, h, w + 1, 1);
                rig.image.Fill(input);
                rig.scratch.Fill(NoiseFrame(w, h, 22, true));
                rig.Apply(s);
                g_bandCountTold = told;
                // Replaces the runner that the rig was built with, so it has to come after the
                // rig's construction and before Run.
                morvinta::testing::SetRunner(rig.host->kit, RunTellingNoBands, rig.host.get());
                EXPECT_EQ(rig.Run(), 1) << context;
                EXPECT_TRUE(rig.CanariesIntact()) << context;
                ExpectSameFrame(rig.Output(), ReferenceFilter(input, w, h, s), w, context);
            }
        }
    }
}

}  // namespace
