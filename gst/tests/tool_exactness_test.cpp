// The element's output equals the tool's for the same frames, in every format
// it takes, at every size that matters, with padded rows, in both ranges and
// with settings from the defaults to the extremes, of both methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness_frames.h"
#include "tool_reference.h"

namespace morvinta::gst::test {
namespace {

struct SettingsCase {
    const char* name;
    ElementSettings element;
    morvinta_settings expected;  // what the filter must work with, the threshold link applied
};

const SettingsCase kSettings[] = {
    {"defaults", {}, DefaultToolSettings()},
    {"low extremes", {0, 0, 0, 256}, ToolSettingsOf(0, 0, 0, 256, 1, false, true)},
    // Nothing qualifies: every sample must come back as it was.
    {"high extremes", {256, 256, 45, 0}, ToolSettingsOf(256, 256, 45, 0, 1, false, true)},
    {"preview", {20, 40, -1, -1, -1, 1}, ToolSettingsOf(20, 40, 8, 128, 1, true, true)},
    // One threshold set with the link on: the other follows it.
    {"8 passes", {24, -1, -1, 200, 8}, ToolSettingsOf(24, 24, 8, 200, 8, false, true)},
    {"link off", {30, 70, 3, -1, -1, -1, 0}, ToolSettingsOf(30, 70, 3, 128, 1, false, false)},
    {"3 threads, 2 passes", {40, 40, -1, -1, 2, -1, -1, 3}, ToolSettingsOf(40, 40, 8, 128, 2, false, true)},
};

// The element given the reconstruction and these; -1 leaves a property at its default.
ElementSettings Reconstruct(int32_t edgeThreshold, int32_t reach, int32_t detail, int32_t showEdges = -1,
                            int32_t threads = -1) {
    ElementSettings s;
    s.method = 1;
    s.edgeThreshold = edgeThreshold;
    s.reach = reach;
    s.detail = detail;
    s.showEdges = showEdges;
    s.threads = threads;
    return s;
}

// Its defaults first, then rows each shape takes in turn.
const SettingsCase kReconstruct[] = {
    {"reconstruct", Reconstruct(-1, -1, -1), ReconstructSettingsOf(80, 16, 100, false)},
    {"edge threshold 40, reach 5", Reconstruct(40, 5, -1), ReconstructSettingsOf(40, 5, 100, false)},
    {"detail off", Reconstruct(-1, -1, 0, -1, 3), ReconstructSettingsOf(80, 16, 0, false)},
    // A reach past the smallest strips' heights, on several threads.
    {"detail 40, reach 40", Reconstruct(-1, 40, 40, -1, 4), ReconstructSettingsOf(80, 40, 40, false)},
    {"edge map", Reconstruct(120, -1, -1, 1), ReconstructSettingsOf(120, 16, 100, true)},
};

struct Size {
    int32_t width;
    int32_t height;
};

const Size kSizes[] = {{1, 1}, {2, 2}, {3, 3}, {5, 2}, {2, 5}, {7, 4}, {4, 7}, {33, 17}, {333, 187}};
const int32_t kPaddings[] = {0, 3, 16};

const FormatTraits* Format(GstVideoFormat format) { return FindFormat(format); }

// Filters two frames with the element and with the tool and compares them.
void ExpectSameAsTool(const StreamShape& shape, const SettingsCase& settings, uint32_t seed, int32_t frameCount = 2) {
    SCOPED_TRACE(std::string(shape.traits->name) + " " + std::to_string(shape.width) + "x" +
                 std::to_string(shape.height) + ", " + RangeName(shape.range) + ", padding " +
                 std::to_string(shape.paddingPixels) + (shape.inPlace ? ", in place" : ", copied") + ", " +
                 settings.name + " (" + Describe(settings.expected) + ")");
    std::vector<std::string> frames;
    for (int32_t i = 0; i < frameCount; ++i) {
        frames.push_back(EdgyPlanes(*shape.traits, shape.width, shape.height, seed + uint32_t(i)));
    }
    GstHarness* harness = NewHarness(shape);
    ApplySettings(harness->element, settings.element);
    std::vector<std::string> fromElement, fromTool;
    std::string failure;
    const bool pushed = PushFrames(harness, shape, frames, fromElement, failure);
    EndHarness(harness);
    ASSERT_TRUE(pushed) << failure;
    ASSERT_TRUE(FilterWithTool(shape, settings.expected, frames, fromTool, failure)) << failure;
    EXPECT_EQ(FirstDifference(shape, fromTool, fromElement), "");
}

class EveryFormat : public testing::TestWithParam<GstVideoFormat> {};

TEST_P(EveryFormat, EqualsTheToolAtEverySizeRangeAndSetting) {
    const FormatTraits* traits = Format(GetParam());
    ASSERT_NE(traits, nullptr);
    uint32_t index = 0;
    for (const Size& size : kSizes) {
        for (RangeField range : {RangeField::Limited, RangeField::Full}) {
            StreamShape shape{traits, size.width, size.height, range, kPaddings[index % 3], index % 2 == 0};
            const uint32_t seed = 1000 * index + uint32_t(traits->format);
            ExpectSameAsTool(shape, kSettings[index % std::size(kSettings)], seed);
            ExpectSameAsTool(shape, kReconstruct[index % std::size(kReconstruct)], seed + 500);
            ++index;
        }
    }
    // What GStreamer assumes without a colorimetry field, and an unknown range.
    for (RangeField range : {RangeField::Absent, RangeField::Unknown}) {
        StreamShape shape{traits, 17, 9, range, 2, true};
        ExpectSameAsTool(shape, kSettings[0], 77 + uint32_t(range));
        ExpectSameAsTool(shape, kReconstruct[0], 79 + uint32_t(range));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
                         testing::Values(GST_VIDEO_FORMAT_GRAY8, GST_VIDEO_FORMAT_GRAY16_LE, GST_VIDEO_FORMAT_I420,
                                         GST_VIDEO_FORMAT_YV12, GST_VIDEO_FORMAT_Y42B, GST_VIDEO_FORMAT_Y444,
                                         GST_VIDEO_FORMAT_I420_10LE, GST_VIDEO_FORMAT_I420_12LE,
                                         GST_VIDEO_FORMAT_I422_10LE, GST_VIDEO_FORMAT_I422_12LE,
                                         GST_VIDEO_FORMAT_Y444_10LE, GST_VIDEO_FORMAT_Y444_12LE,
                                         GST_VIDEO_FORMAT_Y444_16LE, GST_VIDEO_FORMAT_NV12,
                                         GST_VIDEO_FORMAT_P010_10LE, GST_VIDEO_FORMAT_P016_LE),
                         [](const testing::TestParamInfo<GstVideoFormat>& param) {
                             return std::string(gst_video_format_to_string(param.param));
                         });

TEST(FullHd, EqualsTheTool) {
    ExpectSameAsTool({Format(GST_VIDEO_FORMAT_I420), 1920, 1080, RangeField::Limited, 0, true}, kSettings[0], 5, 1);
    ExpectSameAsTool({Format(GST_VIDEO_FORMAT_P010_10LE), 1920, 1080, RangeField::Full, 32, false}, kSettings[6], 6, 1);
    ExpectSameAsTool({Format(GST_VIDEO_FORMAT_Y444_16LE), 1920, 1080, RangeField::Limited, 8, true}, kSettings[3], 7, 1);
    ExpectSameAsTool({Format(GST_VIDEO_FORMAT_NV12), 1920, 1080, RangeField::Limited, 0, true}, kReconstruct[0], 8, 1);
    ExpectSameAsTool({Format(GST_VIDEO_FORMAT_I422_10LE), 1920, 1080, RangeField::Full, 16, false}, kReconstruct[3], 9, 1);
}

}  // namespace
}  // namespace morvinta::gst::test
