// Runs the filter over one mapped GStreamer frame, in the stream's own format,
// through the kit's stream on the element's own pool of threads.
#ifndef MORVINTA_GST_FRAME_FILTER_H
#define MORVINTA_GST_FRAME_FILTER_H

#include <gst/video/video.h>

#include <cstdint>
#include <string>

#include "element_properties.h"
#include "morvinta/kit/image.h"
#include "morvinta/kit/stream.h"
#include "video_formats.h"

namespace morvinta::gst {

// What one element's streaming thread keeps from frame to frame.
struct FrameFilter {
    const FormatTraits* traits = nullptr;
    // Open for the negotiated format and size; every value is handed over
    // every frame, so the stream works out the threshold link.
    kit::Stream stream;
    int32_t poolRequest = -1;  // the thread count the stream's pool was started for
};

// The image format the kit sees for a GStreamer format.
kit::ImageFormat KitFormat(const FormatTraits& traits, int32_t width, int32_t height, bool fullRange);

// Takes the negotiated format. False with the reason in `problem` when it
// cannot be filtered.
bool SetFilterFormat(FrameFilter& filter, const FormatTraits& traits, int32_t width, int32_t height, bool fullRange,
                     std::string& problem);

// Stops the threads and gives back the buffers; the next frame starts them
// again. The format and the link's history stay.
void ReleaseFilterResources(FrameFilter& filter);

// Filters `in` into `out`, which may be the same frame. `settings` are the
// values the application set for this frame; on return its thresholds are
// what the link made of them. Returns false with the reason in `problem`
// when the frame could not be filtered; `notice` tells of a fault the frame
// got past (threads that would not start).
bool FilterGstFrame(FrameFilter& filter, RequestedSettings& settings, const GstVideoFrame& in, GstVideoFrame& out,
                 std::string& problem, std::string& notice);

}  // namespace morvinta::gst

#endif  // MORVINTA_GST_FRAME_FILTER_H
