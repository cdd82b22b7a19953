// The one frame driver: how many runs a frame gets, of which kind, and the
// exchange of the two images after each; and the kit's path through it, which
// counts the passes as the Windows host's ProcessFrame does.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "guarded_image.h"
#include "morvinta/engine/frame_driver.h"
#include "morvinta/kernel_levels.h"
#include "noise_frame.h"
#include "reference_filter.h"

namespace {

using morvinta::engine::DriveFrame;
using morvinta::engine::Frame;
using morvinta::engine::FrameParams;
using morvinta::engine::FrameRun;

struct SeenRun {
    FrameRun run;
    YcPixel* current;
    YcPixel* scratch;
};

void Record(void* context, FrameRun run, const Frame& frame) {
    static_cast<std::vector<SeenRun>*>(context)->push_back(SeenRun{run, frame.current, frame.scratch});
}

TEST(FrameDriver, CountsThePassesWithinTheTablesMaximumAndPreviewsOnce) {
    struct Case {
        int32_t asked;
        bool preview;
        int32_t runs;
    };
    const Case cases[] = {
        {INT_MIN, false, 0}, {-1, false, 0}, {0, false, 0}, {1, false, 1}, {2, false, 2}, {8, false, 8},
        {9, false, 8},       {1000, false, 8}, {INT_MAX, false, 8}, {0, true, 1}, {-3, true, 1}, {8, true, 1},
    };
    YcPixel a[1] = {}, b[1] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.asked << (c.preview ? " with the preview" : ""));
        std::vector<SeenRun> seen;
        Frame frame{a, b, 1, 1, 1};
        const FrameParams params{morvinta::engine::DerivePassParams(96, 96, 8, 128), c.asked, c.preview};
        EXPECT_EQ(DriveFrame(params, frame, Record, &seen), c.runs);
        ASSERT_EQ(static_cast<int32_t>(seen.size()), c.runs);
        for (size_t i = 0; i < seen.size(); ++i) {
            // Each run reads what the one before wrote.
            EXPECT_EQ(seen[i].run, c.preview ? FrameRun::Preview : FrameRun::Smooth);
            EXPECT_EQ(seen[i].current, i % 2 == 0 ? a : b) << "run " << i;
            EXPECT_EQ(seen[i].scratch, i % 2 == 0 ? b : a) << "run " << i;
        }
        EXPECT_EQ(frame.current, c.runs % 2 == 0 ? a : b);
        EXPECT_EQ(frame.scratch, c.runs % 2 == 0 ? b : a);
    }
    EXPECT_EQ(morvinta::engine::PassesToRun(8), 8);
    EXPECT_EQ(morvinta::engine::PassesToRun(9), 8);
    EXPECT_EQ(morvinta::engine::PassesToRun(0), 0);
}

// The kit's strips filter on the calling thread through the same driver: a
// count above the maximum gives the maximum's result, at every level.
TEST(FrameDriver, OnTheCallingThreadACountAboveTheMaximumFiltersAsTheMaximum) {
    const int32_t w = 21, h = 11;
    const std::vector<YcPixel> input = NoiseFrame(w, h, 5, false);
    Settings s = DefaultFilterSettings();
    s.thresholdA = s.thresholdB = s.angleMask = 0;
    s.passCount = 8;
    const std::vector<YcPixel> want = ReferenceFilter(input, w, h, s);
    for (const morvinta::engine::KernelLevel& level : morvinta::engine::KernelLevels()) {
        for (int32_t asked : {9, 1000}) {
            SCOPED_TRACE(::testing::Message() << level.name << ", " << asked << " passes");
            std::vector<YcPixel> current = input, scratch(input.size());
            const FrameParams params = morvinta::engine::DeriveFrameParams(s.thresholdA, s.thresholdB, s.angleMask,
                                                                           s.strength, asked, false);
            const YcPixel* result =
                morvinta::engine::FilterOnThread(level, params, current.data(), scratch.data(), w, h, w);
            EXPECT_EQ(result, current.data()) << "eight runs end in the image they began in";
            for (size_t i = 0; i < want.size(); ++i) ASSERT_TRUE(SamePixel(result[i], want[i])) << "pixel " << i;
        }
    }
}

}  // namespace
