// The settings record, the handle's slots and the threshold link as users
// and per-frame hosts meet it.
#include <gtest/gtest.h>

#include "morvinta/filter_table.h"
#include "morvinta/kit/handle.h"
#include "morvinta/kit/settings.h"

namespace {

using morvinta::kit::Settings;

const FilterDescriptor& Filter() { return *GetFilterTable(); }

TEST(KitSettings, DefaultsAndRangesComeFromTheDescriptor) {
    const Settings s = morvinta::kit::DefaultSettings(Filter());
    for (int32_t slider = 0; slider < SliderCount; ++slider) {
        const morvinta::kit::SliderRange range = morvinta::kit::RangeOfSlider(Filter(), slider);
        EXPECT_EQ(range.byDefault, Filter().sliderDefaults[slider]);
        EXPECT_EQ(range.minimum, Filter().sliderMinimums[slider]);
        EXPECT_EQ(range.maximum, Filter().sliderMaximums[slider]);
        // Ties each named field of the record to its slider index; two fields swapped in the
        // mapping would show here wherever their defaults differ.
        EXPECT_EQ(morvinta::kit::SliderValue(s, slider), range.byDefault) << slider;
    }
    EXPECT_EQ(morvinta::kit::CheckValue(s, ShowEdges), Filter().checkDefaults[ShowEdges]);
    EXPECT_EQ(morvinta::kit::CheckValue(s, LinkThresholds), Filter().checkDefaults[LinkThresholds]);

    // A host's values from outside are brought into range, slider by slider.
    Settings wild = s;
    // Every slider is pushed past one end of its range. The pass count shows that the lower end is
    // not zero for all of them: 0 is brought up to 1.
    wild.thresholdA = -5;
    wild.thresholdB = 9999;
    wild.angleMask = 46;
    wild.strength = -1;
    wild.passCount = 0;
    const Settings clamped = morvinta::kit::ClampSettings(Filter(), wild);
    // The limits are written out here instead of read from the descriptor, so changing a range in
    // the table fails this test.
    EXPECT_EQ(clamped.thresholdA, 0);
    EXPECT_EQ(clamped.thresholdB, 256);
    EXPECT_EQ(clamped.angleMask, 45);
    EXPECT_EQ(clamped.strength, 0);
    EXPECT_EQ(clamped.passCount, 1);

    // A descriptor without arrays gives zeros rather than a crash.
    const FilterDescriptor empty{};
    // The empty braces null the descriptor's array pointers, so there is nothing to read a default
    // from. The pass count of 0 lies below the usual minimum of 1, so these settings are not ones
    // to filter with.
    const Settings none = morvinta::kit::DefaultSettings(empty);
    EXPECT_EQ(none.thresholdA, 0);
    EXPECT_EQ(none.passCount, 0);
    EXPECT_FALSE(none.linkThresholds);
}

TEST(KitHandle, SlotsPointIntoTheRecordAndTheServicesFindIt) {
    morvinta::kit::Handle handle;
    morvinta::kit::InitHandle(handle, Filter());
    // The filter's pointers lead into the same handle that holds the filter. A memberwise copy of
    // a handle would therefore still point at the slots of the original.
    EXPECT_EQ(handle.filter.sliderValues, handle.sliderValues);
    EXPECT_EQ(handle.filter.checkValues, handle.checkValues);
    EXPECT_EQ(handle.filter.services, &handle.services);
    // Initialising supplies no multi-thread service; it stays null until a pool is offered to the
    // handle.
    EXPECT_EQ(handle.services.runMultiThreaded, nullptr);
    EXPECT_EQ(&morvinta::kit::HandleOf(&handle.filter), &handle);
    // The service is handed only the filter pointer, so the count can rise only if it finds its
    // way back to the enclosing handle. Exactly 1 also shows that the count started at zero.
    handle.services.refreshWindow(&handle.filter);
    EXPECT_EQ(handle.refreshCount, 1);

    Settings s = morvinta::kit::DefaultSettings(Filter());
    s.angleMask = 3;
    s.showEdges = true;
    morvinta::kit::WriteSettings(handle, s);
    // The raw slots are checked before reading back, because a write and a read that mixed up the
    // same two slots would still agree with each other.
    EXPECT_EQ(handle.sliderValues[AngleMask], 3);
    EXPECT_EQ(handle.checkValues[ShowEdges], 1);
    const Settings back = morvinta::kit::ReadSettings(handle);
    EXPECT_EQ(back.angleMask, 3);
    EXPECT_TRUE(back.showEdges);
}

// What a user gives: a lone threshold moves as a dragged slider.
TEST(KitSettings, LoneThresholdFollowsTheTickedLink) {
    // The given flags say which thresholds the user named; the values alone cannot, since a named
    // threshold may equal the one already there.
    struct Case {
        int32_t a, b;
        bool givenA, givenB, link;
        int32_t expectA, expectB, refreshes;
    };
    // With only A given as 40 and the link ticked, B moves from 96 to 40 and the window is
    // refreshed once. With both given, 10 and 250 stay apart and nothing is refreshed. A given 0
    // still counts as given and pulls B down to 0.
    const Case cases[] = {
        {96, 96, false, false, true, 96, 96, 0},  {40, 96, true, false, true, 40, 40, 1},
        {96, 200, false, true, true, 200, 200, 1}, {10, 250, true, true, true, 10, 250, 0},
        {0, 96, true, false, true, 0, 0, 1},       {40, 96, true, false, false, 40, 96, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << (c.givenA ? " given" : "") << ", " << c.b
                                        << (c.givenB ? " given" : "") << (c.link ? ", linked" : ""));
        // A new handle for each case starts the refresh count at zero, so the expected number is
        // the whole count.
        morvinta::kit::Handle handle;
        morvinta::kit::InitHandle(handle, Filter());
        Settings s = morvinta::kit::DefaultSettings(Filter());
        s.thresholdA = c.a;
        s.thresholdB = c.b;
        s.linkThresholds = c.link;
        morvinta::kit::ApplySettings(handle, s, morvinta::kit::LoneThresholdOf(c.givenA, c.givenB));
        EXPECT_EQ(handle.sliderValues[ThresholdA], c.expectA);
        EXPECT_EQ(handle.sliderValues[ThresholdB], c.expectB);
        EXPECT_EQ(handle.refreshCount, c.refreshes);
    }
}

// Hosts that hand over every value at every frame: each row is one frame,
// with the values handed over and the thresholds the frame is filtered with.
TEST(KitLinkTracker, OneChangedThresholdCarriesTheOther) {
    // The first two values are what the host hands over, the last two what the tracker returns;
    // they part ways once the link has moved a threshold the host still reports at its old value.
    struct Frame {
        int32_t a, b;
        bool link;
        int32_t expectA, expectB;
    };
    struct Sequence {
        const char* what;
        std::vector<Frame> frames;
    };
    // Changes are judged against what was handed over before, not against what was used. In the
    // second sequence 40/96 gives 40/40, and 40/96 again still gives 40/40, because the host's 96
    // has not moved; 40/70 then moves B alone and gives 70/70. A threshold that has not moved
    // keeps its used value even with the link off: after 50/50, an unticked 50/96 stays 50/50
    // until B is handed as 80.
    const Sequence sequences[] = {
        {"the first frame takes both as handed",
         {{96, 120, true, 96, 120}}},
        {"one changed, the other follows and stays followed while nothing moves",
         {{96, 96, true, 96, 96}, {40, 96, true, 40, 40}, {40, 96, true, 40, 40}, {40, 70, true, 70, 70}}},
        {"both changed in one frame, each keeps its value",
         {{96, 96, true, 96, 96}, {10, 250, true, 10, 250}, {10, 250, true, 10, 250}}},
        {"link off, each moves alone",
         {{96, 96, false, 96, 96}, {40, 96, false, 40, 96}, {40, 120, false, 40, 120}}},
        {"ticking the link moves nothing until a threshold changes",
         {{96, 120, false, 96, 120}, {96, 120, true, 96, 120}, {96, 30, true, 30, 30}}},
        {"unticking keeps what the link made",
         {{96, 96, true, 96, 96}, {50, 96, true, 50, 50}, {50, 96, false, 50, 50}, {50, 80, false, 50, 80}}},
        {"values out of range are clamped before they count",
         {{96, 96, true, 96, 96}, {999, 96, true, 256, 256}, {300, 96, true, 256, 256}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        // The tracker carries history from frame to frame, so each sequence needs its own, and its
        // frames must run in order. A tracker without a previous frame links nothing, which is why
        // 96/120 passes unchanged in the first sequence.
        morvinta::kit::LinkTracker tracker;
        morvinta::kit::InitLinkTracker(tracker, Filter());
        int frameNumber = 0;
        for (const Frame& f : sequence.frames) {
            Settings handed = morvinta::kit::DefaultSettings(Filter());
            handed.thresholdA = f.a;
            handed.thresholdB = f.b;
            handed.linkThresholds = f.link;
            // The strength differs in each frame (7, 8, 9 and so on), so a tracker that returned a
            // stored record instead of this frame's values would be caught.
            handed.strength = 7 + frameNumber;
            const Settings used = morvinta::kit::TrackFrameSettings(tracker, handed);
            EXPECT_EQ(used.thresholdA, f.expectA) << "frame " << frameNumber;
            EXPECT_EQ(used.thresholdB, f.expectB) << "frame " << frameNumber;
            EXPECT_EQ(used.strength, 7 + frameNumber) << "other values pass as handed";
            EXPECT_EQ(used.linkThresholds, f.link);
            ++frameNumber;
        }
    }
}

}  // namespace
