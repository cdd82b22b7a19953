// Frames pushed through the element in a GstHarness, with rows padded as a
// decoder or a buffer pool would pad them.
#ifndef MORVINTA_GST_TESTS_HARNESS_FRAMES_H
#define MORVINTA_GST_TESTS_HARNESS_FRAMES_H

#include <gst/check/gstharness.h>
#include <gst/video/video.h>

#include <cstdint>
#include <string>
#include <vector>

#include "video_formats.h"

namespace morvinta::gst::test {

// How the caps tell the range.
enum class RangeField { Limited, Full, Absent, Unknown };

// Whether a stream with this range field is full range, as GStreamer takes
// it (no field: gray full, YUV limited) and as the element must (unknown:
// limited).
bool IsFullRange(const FormatTraits& traits, RangeField range);

const char* RangeName(RangeField range);

struct StreamShape {
    const FormatTraits* traits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    RangeField range = RangeField::Limited;
    int32_t paddingPixels = 0;  // extra pixels at the end of every row, and as many rows below
    bool inPlace = true;        // pushed as the only reference, so that the element may write into it
};

GstCaps* StreamCaps(const StreamShape& shape);

// The settings a case gives the element; a negative value leaves a property alone.
struct ElementSettings {
    int32_t thresholdA = -1;
    int32_t thresholdB = -1;
    int32_t angleMask = -1;
    int32_t strength = -1;
    int32_t passes = -1;
    int32_t showEdges = -1;
    int32_t linkThresholds = -1;
    int32_t threads = -1;
    int32_t method = -1;
    int32_t edgeThreshold = -1;
    int32_t reach = -1;
    int32_t detail = -1;
};

void ApplySettings(GstElement* element, const ElementSettings& settings);

// A harness around a new `morvinta` element with a bus of its own, caps set.
GstHarness* NewHarness(const StreamShape& shape);

// Tears the harness down; the bus drops its messages first, since each holds
// the element.
void EndHarness(GstHarness* harness);

// Pushes each frame (in y4m's plane layout) in a buffer of the shape's
// padded layout and collects the element's output frames the same way.
// Checks along the way that nothing outside the frame's samples was written
// and, when a frame was not given away, that it kept its samples. Returns
// false with the reason in `failure`.
bool PushFrames(GstHarness* harness, const StreamShape& shape, const std::vector<std::string>& frames,
                std::vector<std::string>& filtered, std::string& failure);

// The text of the first error message on the element's bus, or "" when none.
std::string FirstError(GstHarness* harness);

// Planes of a w x h frame with hard edges at many angles, steps, gradients
// and noise across the whole sample range, the same for the same seed.
std::string EdgyPlanes(const FormatTraits& traits, int32_t width, int32_t height, uint32_t seed);

}  // namespace morvinta::gst::test

#endif  // MORVINTA_GST_TESTS_HARNESS_FRAMES_H
