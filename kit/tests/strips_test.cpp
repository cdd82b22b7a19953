// Strip processing against whole-frame processing, byte for byte: a seeded
// table in which every width from 1 to 70 and every height from 1 to 40
// appears, with strip heights, pass counts or the preview, thread counts,
// layouts, depths and ranges drawn for each, plus the cases where strips
// meet the frame's edges.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "morvinta/filter_table.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/pool.h"
#include "morvinta/kit/strips.h"
#include "drawn_cases.h"
#include "test_picture.h"
#include "whole_frame.h"

namespace {

using namespace morvinta::kit;
using namespace drawn_cases;

struct StripCase {
    ImageFormat format;
    Settings settings;
    int32_t stripRows;
    int32_t threads;
    const morvinta::engine::KernelLevel* level;
};

std::string Describe(const StripCase& c, uint32_t seed) {
    std::ostringstream text;
    text << "seed " << seed << ": " << FormatText(c.format) << "; strips of " << c.stripRows << " rows, "
         << c.threads << " threads, " << c.level->name << "; " << SettingsText(c.settings);
    return text.str();
}

// One pool per thread count, started when first needed.
ThreadPool& PoolOf(int32_t threads) {
    static std::unique_ptr<ThreadPool> pools[17];
    if (!pools[threads]) {
        pools[threads] = std::make_unique<ThreadPool>();
        std::string error;
        EXPECT_TRUE(StartThreadPool(*pools[threads], threads, error)) << error;
    }
    return *pools[threads];
}

// Runs the case both ways on a picture filled from `seed`; false after
// reporting the first byte that differs. `changed` tells whether filtering
// changed the picture at all.
bool StripsMatchWholeFrame(const StripCase& c, uint32_t seed, bool* changed = nullptr) {
    const std::string what = Describe(c, seed);
    Converter converter;
    if (InitConverter(converter, c.format) != ConverterStatus::Ready) {
        ADD_FAILURE() << what << ": no converter";
        return false;
    }
    std::mt19937 random(seed);
    TestPicture input(c.format, 3);
    input.FillEdgy(random);
    const TestPicture untouched = input;
    TestPicture whole(c.format, 3), strips(c.format, 3);
    FilterWholeFrame(converter, c.settings, input, whole);
    ByteDifference any;
    if (changed != nullptr) *changed = FirstDifference(whole, input, any);

    std::vector<StripBuffer> buffers(static_cast<size_t>(c.threads));
    for (StripBuffer& buffer : buffers) {
        if (!ReserveStripBuffer(buffer, c.format.width, StripBufferRows(c.stripRows, c.settings))) {
            ADD_FAILURE() << what << ": no strip buffer";
            return false;
        }
    }
    const StripJob job{&converter,     &ConversionKernelsAt(*c.level), input.In(), strips.Out(),
                       c.settings,     c.level,                        c.stripRows, buffers.data(),
                       c.threads};
    // Pools of the job's own size, and now and then one with more threads
    // than the job has buffers.
    const StripStatus status = c.threads == 1 ? ProcessInStrips(job, RunStripsInTurn, nullptr)
                                              : ProcessInStrips(job, RunStripsOnPool,
                                                                &PoolOf(seed % 3 == 0 ? 16 : c.threads));
    if (status != StripStatus::Done) {
        ADD_FAILURE() << what << ": refused";
        return false;
    }
    ByteDifference d;
    if (FirstDifference(strips, whole, d)) {
        ADD_FAILURE() << what << ": " << DifferenceText(c.format, d);
        return false;
    }
    if (!strips.GuardsIntact()) {
        ADD_FAILURE() << what << ": wrote past the end of a row";
        return false;
    }
    ByteDifference written;
    if (FirstDifference(input, untouched, written)) {
        ADD_FAILURE() << what << ": the input was written";
        return false;
    }
    return true;
}

StripCase DrawCase(std::mt19937& random, int32_t width, int32_t height,
                   const std::vector<const morvinta::engine::KernelLevel*>& levels) {
    StripCase c{DrawFormat(random, width, height), DrawSettings(random), 1, 1, nullptr};
    const int32_t unit = RowsPerChromaRow(c.format.layout);
    // From one chroma row to more than the frame, and now and then the height
    // the kit would choose.
    c.stripRows = random() % 4 == 0 ? ChooseStripRows(c.format, c.settings)
                                    : unit * (1 + static_cast<int32_t>(random() % static_cast<uint32_t>(height / unit + 3)));
    c.threads = 1 + static_cast<int32_t>(random() % 16);
    c.level = levels[random() % levels.size()];
    return c;
}

TEST(KitStrips, MatchWholeFrameFilteringForAnyCut) {
    const uint32_t seed = 20261222;
    std::mt19937 random(seed);
    const std::vector<const morvinta::engine::KernelLevel*> levels = LevelsHere();
    std::vector<std::pair<int32_t, int32_t>> sizes;
    // Every width and every height, paired differently in each round.
    for (int32_t round = 0; round < 4; ++round) {
        for (int32_t i = 0; i < 70; ++i) sizes.push_back({i + 1, (i * (7 + 4 * round) + round) % 40 + 1});
    }
    for (int32_t width : {255, 1000, 1921, 3840}) sizes.push_back({width, 1 + static_cast<int32_t>(random() % 40)});
    int32_t failures = 0, changedCases = 0;
    for (size_t i = 0; i < sizes.size() && failures < 3; ++i) {
        const StripCase c = DrawCase(random, sizes[i].first, sizes[i].second, levels);
        bool changed = false;
        if (!StripsMatchWholeFrame(c, seed + static_cast<uint32_t>(i), &changed)) ++failures;
        changedCases += changed ? 1 : 0;
    }
    // Agreement means little where the filter leaves the picture alone.
    EXPECT_GT(changedCases, static_cast<int32_t>(sizes.size()) * 3 / 4);
}

// The cuts that meet the frame's edges, and the halos taller than the frame.
TEST(KitStrips, MatchWholeFrameFilteringAtTheEdges) {
    const morvinta::engine::KernelLevel* best = LevelsHere().back();
    Settings open = DefaultSettings();
    open.thresholdA = open.thresholdB = open.angleMask = 0;
    Settings eight = open;
    eight.passCount = 8;
    Settings preview = DefaultSettings();
    preview.thresholdA = preview.thresholdB = 20;
    preview.angleMask = 0;
    preview.showEdges = true;
    preview.passCount = 8;
    std::vector<StripCase> cases;
    const ImageFormat yuv420{Layout::Yuv420, 9, 12, 8, 1, false};
    const ImageFormat nv12{Layout::Nv12, 7, 9, 10, 2, true};
    const ImageFormat rgba{Layout::Rgba, 6, 5, 16, 2, false};
    // A strip of one chroma row in 4:2:0, with 1 and 8 passes and in the preview.
    for (const Settings& s : {open, eight, preview}) {
        cases.push_back({yuv420, s, 2, 1, best});
        cases.push_back({nv12, s, 2, 3, best});
    }
    // A strip taller than the frame.
    cases.push_back({yuv420, eight, 14, 2, best});
    cases.push_back({rgba, open, 64, 1, best});
    // Heights 1 to 3: sub-frames of one and two rows at the frame's edges.
    for (int32_t height = 1; height <= 3; ++height) {
        for (const Settings& s : {open, eight, preview}) {
            for (int32_t stripRows : {1, 2}) {
                cases.push_back({ImageFormat{Layout::Yuv444, 5, height, 8, 1, false}, s, stripRows, 2, best});
                cases.push_back({ImageFormat{Layout::Rgb, 4, height, 8, 1, false}, s, stripRows, 1, best});
            }
            cases.push_back({ImageFormat{Layout::Yuv420, 5, height, 12, 2, false}, s, 2, 2, best});
        }
    }
    // 8 passes on frames under 16 rows, every strip height.
    for (int32_t height = 4; height < 16; height += 3) {
        for (int32_t stripRows = 1; stripRows <= height; stripRows += 2) {
            cases.push_back({ImageFormat{Layout::Gray, 11, height, 8, 1, false}, eight, stripRows, 4, best});
        }
        cases.push_back({ImageFormat{Layout::Nv16, 10, height, 8, 1, false}, eight, 1, 16, best});
    }
    uint32_t seed = 77;
    for (const StripCase& c : cases) ASSERT_TRUE(StripsMatchWholeFrame(c, seed++));
}

// A host's set of buffers grows to what a frame asks and keeps what it
// holds, so that later frames of the same size allocate nothing.
TEST(KitStrips, BufferSetsGrowAndKeepWhatTheyHold) {
    StripBufferSet set;
    ASSERT_TRUE(ReserveStripBuffers(set, 3, 16, 8));
    ASSERT_EQ(set.count, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_GE(set.buffers[i].width, 16);
        EXPECT_GE(set.buffers[i].rows, 8);
    }
    const YcPixel* first = set.buffers[0].pixels;
    ASSERT_TRUE(ReserveStripBuffers(set, 2, 8, 4));  // fewer and smaller: nothing changes
    EXPECT_EQ(set.count, 3);
    EXPECT_EQ(set.buffers[0].pixels, first);
    ASSERT_TRUE(ReserveStripBuffers(set, 5, 32, 8));  // more and wider: every buffer it hands out fits
    ASSERT_EQ(set.count, 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_GE(set.buffers[i].width, 32);
    EXPECT_FALSE(ReserveStripBuffers(set, 0, 32, 8));
}

// Jobs the processor cannot run are refused before anything is written.
TEST(KitStrips, RefusesJobsItCannotRun) {
    const ImageFormat format{Layout::Yuv420, 8, 8, 8, 1, false};
    Converter converter;
    ASSERT_EQ(InitConverter(converter, format), ConverterStatus::Ready);
    const Settings s = DefaultSettings();
    TestPicture input(format, 0), output(format, 0);
    StripBuffer buffer, small;
    ASSERT_TRUE(ReserveStripBuffer(buffer, 8, StripBufferRows(4, s)));
    ASSERT_TRUE(ReserveStripBuffer(small, 8, StripBufferRows(4, s) - 1));
    const StripJob good{&converter, &ScalarConversionKernels(), input.In(), output.Out(),
                        s,          &morvinta::engine::ScalarLevel(), 4,    &buffer,      1};
    EXPECT_EQ(ProcessInStrips(good, RunStripsInTurn, nullptr), StripStatus::Done);
    StripJob oddStrip = good;
    oddStrip.stripRows = 3;  // not on a chroma row
    StripJob tooSmall = good;
    tooSmall.buffers = &small;
    StripJob inPlace = good;
    inPlace.output = ImageOut{{const_cast<uint8_t*>(input.In().planes[0]), output.Out().planes[1],
                               output.Out().planes[2]},
                              {input.strides[0], input.strides[1], input.strides[2]}};
    for (const StripJob* job : {&oddStrip, &tooSmall, &inPlace}) {
        EXPECT_EQ(ProcessInStrips(*job, RunStripsInTurn, nullptr), StripStatus::BadJob);
    }
    EXPECT_EQ(ProcessInStrips(good, nullptr, nullptr), StripStatus::BadJob);
}

TEST(KitStrips, ChosenHeightsKeepTheHalosSmall) {
    for (int32_t passes = 1; passes <= 8; ++passes) {
        for (Layout layout : {Layout::Yuv420, Layout::Rgba}) {
            const ImageFormat format{layout, 1920, 1080, 8, 1, false};
            Settings s = DefaultSettings();
            s.passCount = passes;
            const int32_t rows = ChooseStripRows(format, s);
            EXPECT_EQ(rows % RowsPerChromaRow(layout), 0);
            // Halos filtered again in every strip cost at most a quarter more.
            EXPECT_LE(2 * HaloRows(s) * 4, rows) << passes << " passes";
        }
    }
    // A frame shorter than a strip is one strip.
    const ImageFormat tiny{Layout::Yuv420, 64, 5, 8, 1, false};
    EXPECT_EQ(StripCount(5, ChooseStripRows(tiny, DefaultSettings())), 1);
}

}  // namespace
