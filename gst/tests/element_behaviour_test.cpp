// How the element behaves around its frames: property changes while playing,
// the threshold link, its presets, elements side by side, and input it must
// refuse.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "harness_frames.h"
#include "link_sequences.h"
#include "morvinta/morvinta.h"
#include "tool_reference.h"

namespace morvinta::gst::test {
namespace {

// Returns a reference because StreamShape is given the address of the entry.
const FormatTraits& I420() { return *FindFormat(GST_VIDEO_FORMAT_I420); }

// Pushes one frame and returns what comes out. A failure is recorded without ending the test,
// since gtest's ASSERT macros need a void function; the empty string then fails the caller's
// comparison.
std::string Filtered(GstHarness* harness, const StreamShape& shape, const std::string& frame) {
    std::vector<std::string> out;
    std::string failure;
    EXPECT_TRUE(PushFrames(harness, shape, {frame}, out, failure)) << failure;
    return out.empty() ? std::string() : out[0];
}

std::string ByTool(const StreamShape& shape, const morvinta_settings& settings, const std::string& frame) {
    std::vector<std::string> out;
    std::string failure;
    EXPECT_TRUE(FilterWithTool(shape, settings, {frame}, out, failure)) << failure;
    return out.empty() ? std::string() : out[0];
}

TEST(ElementProperties, AChangeBetweenTwoBuffersAppliesFromTheNextOne) {
    const StreamShape shape{&I420(), 48, 32, RangeField::Limited, 4, true};
    const std::string frame = EdgyPlanes(I420(), shape.width, shape.height, 11);
    GstHarness* harness = NewHarness(shape);

    const std::string first = Filtered(harness, shape, frame);
    // More threads than the frame has strips, too.
    g_object_set(harness->element, "strength", 256, "angle-mask", 0, "passes", 3, "threads", 40, nullptr);
    const std::string second = Filtered(harness, shape, frame);
    g_object_set(harness->element, "show-edges", TRUE, "threads", 2, nullptr);
    const std::string third = Filtered(harness, shape, frame);
    EndHarness(harness);

    EXPECT_EQ(first, ByTool(shape, DefaultToolSettings(), frame));
    EXPECT_EQ(second, ByTool(shape, ToolSettingsOf(96, 96, 0, 256, 3, false, true), frame));
    EXPECT_EQ(third, ByTool(shape, ToolSettingsOf(96, 96, 0, 256, 3, true, true), frame));
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
}

// The method is an enum of its words: gst-launch's text (a word or, as for
// every GStreamer enum, the number) and a program's number set it alike, a
// word it lacks leaves it as it was, and the frames follow the tool's.
TEST(ElementProperties, TheMethodIsTakenByItsWordOrItsNumber) {
    const StreamShape shape{&I420(), 48, 32, RangeField::Limited, 4, true};
    const std::string frame = EdgyPlanes(I420(), shape.width, shape.height, 11);
    const std::string smooth = ByTool(shape, DefaultToolSettings(), frame);
    const std::string reconstruct = ByTool(shape, ReconstructSettingsOf(80, 16, 100, false), frame);
    ASSERT_NE(smooth, reconstruct);
    const struct {
        const char* text;  // as gst-launch hands it, or null for g_object_set's number
        int number;
        int held;          // what the element then holds, from smooth
    } cases[] = {{"reconstruct", 0, 1}, {"1", 0, 1}, {"smooth", 0, 0}, {"0", 0, 0},
                 {nullptr, 1, 1},        {"Reconstruct", 0, 1}, {"sharpen", 0, 0}, {"2", 0, 0}};
    for (const auto& step : cases) {
        SCOPED_TRACE(step.text != nullptr ? step.text : "the number");
        GstHarness* harness = NewHarness(shape);
        GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(harness->element), "method");
        ASSERT_TRUE(property != nullptr && G_IS_PARAM_SPEC_ENUM(property));
        if (step.text != nullptr) {
            gst_util_set_object_arg(G_OBJECT(harness->element), "method", step.text);
        } else {
            g_object_set(harness->element, "method", step.number, nullptr);
        }
        gint held = -1;
        g_object_get(harness->element, "method", &held, nullptr);
        EXPECT_EQ(held, step.held);
        EXPECT_EQ(Filtered(harness, shape, frame), step.held == 1 ? reconstruct : smooth);
        EndHarness(harness);
    }
}

// A thread flips the strength while frames flow on several strips and
// threads: every frame is filtered wholly with one value or the other.
TEST(ElementProperties, AChangeWhilePlayingIsNeverTornWithinAFrame) {
    const StreamShape shape{&I420(), 1920, 96, RangeField::Limited, 0, true};
    const std::string frame = EdgyPlanes(I420(), shape.width, shape.height, 12);
    const std::string weak = ByTool(shape, ToolSettingsOf(96, 96, 0, 0, 2, false, true), frame);
    const std::string strong = ByTool(shape, ToolSettingsOf(96, 96, 0, 256, 2, false, true), frame);
    ASSERT_NE(weak, strong);

    GstHarness* harness = NewHarness(shape);
    ApplySettings(harness->element, {-1, -1, 0, 0, 2, -1, -1, 4});
    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        for (int32_t i = 0; !stop.load(); ++i) g_object_set(harness->element, "strength", i % 2 == 0 ? 256 : 0, nullptr);
    });
    int32_t torn = 0;
    for (int32_t i = 0; i < 24; ++i) {
        const std::string out = Filtered(harness, shape, frame);
        if (out != weak && out != strong) ++torn;
    }
    stop = true;
    flipper.join();
    EndHarness(harness);
    EXPECT_EQ(torn, 0);
}

// The link acts as the settings window's would: a threshold changed alone
// carries the other, both changed keep their own, and the property the link
// moved reads the new value.
TEST(ElementProperties, TheThresholdLinkActsOncePerFrame) {
    struct Step {
        const char* what;
        ElementSettings change;
        int32_t expectedA;
        int32_t expectedB;
    };
    const Step steps[] = {
        {"A alone", {40}, 40, 40},
        {"A alone again, next frame", {50}, 50, 50},
        {"B alone", {-1, 200}, 200, 200},
        {"both", {10, 20}, 10, 20},
        {"A with the link off", {60, -1, -1, -1, -1, -1, 0}, 60, 20},
        {"the link ticked again", {-1, -1, -1, -1, -1, -1, 1}, 60, 20},
        {"B alone again", {-1, 90}, 90, 90},
        {"nothing", {}, 90, 90},
    };
    const StreamShape shape{&I420(), 40, 24, RangeField::Full, 0, true};
    const std::string frame = EdgyPlanes(I420(), shape.width, shape.height, 13);
    GstHarness* harness = NewHarness(shape);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ApplySettings(harness->element, step.change);
        const std::string out = Filtered(harness, shape, frame);
        gint a = 0, b = 0;
        g_object_get(harness->element, "threshold-a", &a, "threshold-b", &b, nullptr);
        EXPECT_EQ(a, step.expectedA);
        EXPECT_EQ(b, step.expectedB);
        morvinta_settings expected = DefaultToolSettings();
        expected.threshold_a = step.expectedA;
        expected.threshold_b = step.expectedB;
        EXPECT_EQ(out, ByTool(shape, expected, frame));
    }
    EndHarness(harness);
}

// An I420 frame of 8 x 8 blocks, each with diagonal edges of its own height,
// 4 to 252 luma levels in steps of 8: as a sharp step, over a ramp, and as a
// step with an overshoot (a gradient of half its contrast), so that
// thresholds a few steps apart, of gradient or of contrast, filter it
// differently.
std::string ContrastLadder(int32_t width, int32_t height) {
    std::string planes;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int32_t block = (y / 8) * (width / 8) + x / 8;
            const int32_t rise = 4 + 8 * (block % 32);
            const int32_t phase = (x + y) % 8;
            int32_t twice = 0;  // twice the sample, in units of the rise
            switch ((block / 32) % 3) {
                case 0: twice = phase < 4 ? 0 : 2; break;
                case 1: twice = phase < 3 ? 0 : phase == 3 ? 1 : 2; break;
                default: twice = phase < 4 ? 0 : phase == 4 ? 2 : 1; break;
            }
            planes.push_back(static_cast<char>(rise * twice / 2));
        }
    }
    planes.append(static_cast<size_t>(2 * ((width + 1) / 2) * ((height + 1) / 2)), static_cast<char>(128));
    return planes;
}

// The one table of link sequences, through the element: both thresholds and
// the link set as properties before each frame, the frame filtered as the
// tool filters with the thresholds the table says are used, and those are
// what the properties read afterwards.
TEST(ElementProperties, TheThresholdLinkFollowsTheLinkSequences) {
    const StreamShape shape{&I420(), 96, 64, RangeField::Full, 0, true};
    const std::string frame = ContrastLadder(shape.width, shape.height);
    std::map<std::pair<int32_t, int32_t>, std::string> byTool;  // the tool's output for each pair used
    for (const schema::LinkSequence& sequence : schema::kLinkSequences) {
        GstHarness* harness = NewHarness(shape);
        for (int32_t i = 0; i < sequence.steps; ++i) {
            const schema::LinkStep& step = sequence.step[i];
            SCOPED_TRACE(std::string(sequence.name) + ", step " + std::to_string(i));
            g_object_set(harness->element, "link-thresholds", step.linked ? TRUE : FALSE, "threshold-a", step.handed.a,
                         "threshold-b", step.handed.b, nullptr);
            const std::string out = Filtered(harness, shape, frame);
            std::string& expected = byTool[{step.used.a, step.used.b}];
            if (expected.empty()) {
                morvinta_settings used = DefaultToolSettings();
                used.threshold_a = step.used.a;
                used.threshold_b = step.used.b;
                expected = ByTool(shape, used, frame);
            }
            EXPECT_EQ(out, expected);
            gint a = 0, b = 0;
            g_object_get(harness->element, "threshold-a", &a, "threshold-b", &b, nullptr);
            EXPECT_EQ(a, step.used.a);
            EXPECT_EQ(b, step.used.b);
        }
        EndHarness(harness);
    }
    // The frame tells every pair apart, so that an output equal to the tool's proves the pair.
    for (auto x = byTool.begin(); x != byTool.end(); ++x) {
        for (auto y = std::next(x); y != byTool.end(); ++y) {
            EXPECT_NE(x->second, y->second) << x->first.first << "," << x->first.second << " and " << y->first.first
                                            << "," << y->first.second << " filter alike";
        }
    }
}

// Applications find the library's presets through GStreamer's preset interface,
// load them into the slider properties, and cannot change them.
TEST(ElementPresets, ApplicationsListLoadAndCannotChangeTheLibraryPresets) {
    const StreamShape shape{&I420(), 40, 24, RangeField::Limited, 0, true};
    const std::string frame = EdgyPlanes(I420(), shape.width, shape.height, 21);
    GstHarness* harness = NewHarness(shape);
    GstPreset* presets = GST_PRESET(harness->element);

    gchar** names = gst_preset_get_preset_names(presets);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(g_strv_length(names), static_cast<guint>(morvinta_preset_count()));
    for (int32_t i = 0; i < morvinta_preset_count(); ++i) {
        EXPECT_STREQ(names[i], morvinta_preset_name(i));
        gchar* comment = nullptr;
        EXPECT_TRUE(gst_preset_get_meta(presets, names[i], "comment", &comment));
        EXPECT_STREQ(comment, morvinta_preset_summary(i));
        g_free(comment);
    }
    g_strfreev(names);

    // Thresholds of 8 and 8 first; "photo" then changes only the contrast
    // threshold, which the link must not carry to the other.
    ApplySettings(harness->element, {8, 8});
    Filtered(harness, shape, frame);
    EXPECT_TRUE(gst_preset_load_preset(presets, "photo"));
    const std::string out = Filtered(harness, shape, frame);
    morvinta_settings photoValues;
    morvinta_settings_default(&photoValues, MORVINTA_API_VERSION);
    ASSERT_EQ(morvinta_settings_preset(&photoValues, "photo"), MORVINTA_OK);
    const morvinta_settings& photo = photoValues;
    ASSERT_EQ(photo.threshold_a, 8) << "the case needs a preset whose gradient threshold is 8";
    ASSERT_NE(photo.threshold_b, 8);
    gint values[5] = {};
    g_object_get(harness->element, "threshold-a", &values[0], "threshold-b", &values[1], "angle-mask", &values[2],
                 "strength", &values[3], "passes", &values[4], nullptr);
    const int32_t expected[5] = {photo.threshold_a, photo.threshold_b, photo.angle_mask, photo.strength, photo.passes};
    for (int32_t slider = 0; slider < 5; ++slider) EXPECT_EQ(values[slider], expected[slider]) << slider;
    EXPECT_EQ(out, ByTool(shape, photo, frame));
    // Loaded before the first frame, over a threshold set alone, the preset's
    // values are used as they are.
    GstHarness* fresh = NewHarness(shape);
    ApplySettings(fresh->element, {30});
    EXPECT_TRUE(gst_preset_load_preset(GST_PRESET(fresh->element), "photo"));
    EXPECT_EQ(Filtered(fresh, shape, frame), out);
    EndHarness(fresh);

    // The presets are the element's own: nothing saves over them, renames or deletes them.
    EXPECT_FALSE(gst_preset_load_preset(presets, "sharp"));
    EXPECT_FALSE(gst_preset_save_preset(presets, "photo"));
    EXPECT_FALSE(gst_preset_save_preset(presets, "mine"));
    EXPECT_FALSE(gst_preset_delete_preset(presets, "photo"));
    EXPECT_FALSE(gst_preset_rename_preset(presets, "photo", "film"));
    EXPECT_FALSE(gst_preset_set_meta(presets, "photo", "comment", "mine"));
    gchar* unknown = nullptr;
    EXPECT_FALSE(gst_preset_get_meta(presets, "sharp", "comment", &unknown));
    EXPECT_EQ(unknown, nullptr);
    gint strength = 0;
    g_object_get(harness->element, "strength", &strength, nullptr);
    EXPECT_EQ(strength, photo.strength);
    EndHarness(harness);
}

TEST(ElementProperties, TwoElementsInOnePipelineEachKeepTheirOwnSettings) {
    const StreamShape shape{&I420(), 64, 40, RangeField::Limited, 2, true};
    const std::string frame = EdgyPlanes(I420(), shape.width, shape.height, 14);
    GstHarness* harness =
        gst_harness_new_parse("morvinta threshold-a=10 strength=256 angle-mask=0 threads=2 ! "
                              "morvinta threshold-a=50 show-edges=true threads=3");
    GstBus* bus = gst_bus_new();
    gst_element_set_bus(harness->element, bus);
    gst_object_unref(bus);
    gst_harness_set_src_caps(harness, StreamCaps(shape));
    const std::string out = Filtered(harness, shape, frame);
    EndHarness(harness);
    const std::string once = ByTool(shape, ToolSettingsOf(10, 10, 0, 256, 1, false, true), frame);
    EXPECT_EQ(out, ByTool(shape, ToolSettingsOf(50, 50, 8, 128, 1, true, true), once));
}

// Stopping gives back the threads and buffers; playing again takes new ones.
TEST(ElementProperties, FiltersTheSameAfterStoppingAndPlayingAgain) {
    const StreamShape shape{&I420(), 300, 40, RangeField::Limited, 0, true};
    const std::string frame = EdgyPlanes(I420(), shape.width, shape.height, 15);
    GstHarness* harness = NewHarness(shape);
    g_object_set(harness->element, "threads", 3, "passes", 2, nullptr);
    const std::string before = Filtered(harness, shape, frame);
    ASSERT_EQ(gst_element_set_state(harness->element, GST_STATE_NULL), GST_STATE_CHANGE_SUCCESS);
    ASSERT_EQ(gst_element_set_state(harness->element, GST_STATE_PLAYING), GST_STATE_CHANGE_SUCCESS);
    gst_harness_set_src_caps(harness, StreamCaps(shape));
    const std::string after = Filtered(harness, shape, frame);
    EndHarness(harness);
    const std::string expected = ByTool(shape, ToolSettingsOf(96, 96, 8, 128, 2, false, true), frame);
    EXPECT_EQ(before, expected);
    EXPECT_EQ(after, expected);
}

TEST(ElementInput, CapsItCannotTakeAreRefusedWithAnError) {
    struct Case {
        const char* caps;
        const char* said;  // what the error must say
    };
    // The first case has a format the element does not take. The second is 280,000,000 pixels and
    // must meet the pixel limit's message. The third is larger still but expects different words,
    // so another check has to refuse it.
    const Case cases[] = {
        {"video/x-raw,format=RGB,width=16,height=8,framerate=25/1", "videoconvert"},
        {"video/x-raw,format=I420,width=20000,height=14000,framerate=25/1", "pixels"},
        {"video/x-raw,format=I420,width=40000,height=40000,framerate=25/1", "lay out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caps);
        GstHarness* harness = gst_harness_new("morvinta");
        // Errors are posted as messages on the bus; without one they would be dropped and there
        // would be no text to examine.
        GstBus* bus = gst_bus_new();
        gst_element_set_bus(harness->element, bus);
        gst_object_unref(bus);
        gst_harness_set_src_caps_str(harness, c.caps);
        // The buffer's size plays no part, since the caps are what gets refused. The push takes
        // ownership of the buffer.
        const GstFlowReturn flow = gst_harness_push(harness, gst_buffer_new_allocate(nullptr, 64, nullptr));
        EXPECT_EQ(flow, GST_FLOW_NOT_NEGOTIATED);
        EXPECT_NE(FirstError(harness).find(c.said), std::string::npos);
        EndHarness(harness);
    }
}

TEST(ElementInput, FramesThatDoNotMatchTheCapsAreAnError) {
    const StreamShape shape{&I420(), 16, 8, RangeField::Limited, 0, true};
    GstVideoInfo info;
    // Fills in the default layout: planes at 0, 128 and 160, strides of 16, 8 and 8, and 192 bytes
    // in all.
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, 16, 8);
    struct Case {
        const char* what;
        gsize size;
        GstVideoFormat metaFormat;  // UNKNOWN: no meta
        guint metaWidth;
        gint lumaStride;
        gsize crOffset;
    };
    const gsize cr = info.offset[2];
    // Each case spoils one thing. The short buffer has 191 bytes and no meta, so only its size is
    // checked. In the last, Cr starts at 161 and its four rows end at 161 + 3 * 8 + 8 = 193, one
    // byte past the 192.
    const Case cases[] = {
        {"a buffer one byte short", info.size - 1, GST_VIDEO_FORMAT_UNKNOWN, 16, 16, cr},
        {"a meta of another width", info.size, GST_VIDEO_FORMAT_I420, 8, 16, cr},
        {"a meta of another format", info.size, GST_VIDEO_FORMAT_YV12, 16, 16, cr},
        {"rows shorter than the width", info.size, GST_VIDEO_FORMAT_I420, 16, 8, cr},
        {"a plane past the buffer's end", info.size, GST_VIDEO_FORMAT_I420, 16, 16, cr + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new element for each case, so an earlier error cannot cause the next one.
        GstHarness* harness = NewHarness(shape);
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, c.size, nullptr);
        gst_buffer_memset(buffer, 0, 0x80, c.size);
        if (c.metaFormat != GST_VIDEO_FORMAT_UNKNOWN) {
            gsize offsets[4] = {info.offset[0], info.offset[1], c.crOffset, 0};
            gint strides[4] = {c.lumaStride, info.stride[1], info.stride[2], 0};
            gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, c.metaFormat, c.metaWidth, 8, 3, offsets,
                                           strides);
        }
        // The caps were accepted and only the frame is wrong, so the result is ERROR and not
        // NOT_NEGOTIATED.
        EXPECT_EQ(gst_harness_push(harness, buffer), GST_FLOW_ERROR);
        EXPECT_NE(FirstError(harness).find("does not match the negotiated caps"), std::string::npos);
        EndHarness(harness);
    }
}

}  // namespace
}  // namespace morvinta::gst::test
