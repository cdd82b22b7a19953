// Runs the filter over one mapped GStreamer frame, in the stream's own format.
#ifndef MORVINTA_GST_FRAME_FILTER_H
#define MORVINTA_GST_FRAME_FILTER_H

#include <gst/video/video.h>

#include <string>

#include "element_properties.h"
#include "video_formats.h"

namespace morvinta::gst {

// What one element's streaming thread keeps from frame to frame.
struct FrameFilter {
    const FormatTraits* traits = nullptr;
    bool fullRange = false;
};

// The negotiated format; called whenever the caps change.
void SetFilterFormat(FrameFilter& filter, const FormatTraits& traits, bool fullRange);

// Filters `in` into `out` (which may be the same frame) with `settings`, and
// leaves in `settings` the values used after the threshold link. Returns false
// with the reason in `problem` when the frame could not be filtered.
bool FilterFrame(FrameFilter& filter, RequestedSettings& settings, const GstVideoFrame& in, GstVideoFrame& out,
                 std::string& problem);

}  // namespace morvinta::gst

#endif  // MORVINTA_GST_FRAME_FILTER_H
