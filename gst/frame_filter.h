// Runs the filter over one mapped GStreamer frame, in the stream's own format,
// strip by strip on the element's own pool of threads.
#ifndef MORVINTA_GST_FRAME_FILTER_H
#define MORVINTA_GST_FRAME_FILTER_H

#include <gst/video/video.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "element_properties.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/handle.h"
#include "morvinta/kit/pool.h"
#include "morvinta/kit/strips.h"
#include "video_formats.h"

namespace morvinta::gst {

// What one element's streaming thread keeps from frame to frame.
struct FrameFilter {
    const FormatTraits* traits = nullptr;
    kit::Converter converter;  // for the negotiated format and size
    bool ready = false;        // the converter holds the negotiated format
    kit::LinkTracker tracker;  // what the threshold link made of the values so far
    kit::ThreadPool pool;
    int32_t poolRequest = -1;  // the thread count the pool was started for
    kit::StripBufferSet buffers;
    // The unfiltered frame, when the filter writes into the frame it reads.
    std::unique_ptr<uint8_t[]> unfiltered;
    size_t unfilteredBytes = 0;

    FrameFilter();
};

// The image format the kit sees for a GStreamer format.
kit::ImageFormat KitFormat(const FormatTraits& traits, int32_t width, int32_t height, bool fullRange);

// Takes the negotiated format. False with the reason in `problem` when it
// cannot be converted.
bool SetFilterFormat(FrameFilter& filter, const FormatTraits& traits, int32_t width, int32_t height, bool fullRange,
                     std::string& problem);

// Stops the threads and gives back the buffers; the next frame starts them
// again.
void ReleaseFilterResources(FrameFilter& filter);

// Filters `in` into `out`, which may be the same frame. `settings` are the
// values the application set for this frame; on return its thresholds are
// what the link made of them. Returns false with the reason in `problem`
// when the frame could not be filtered; `notice` tells of a fault the frame
// got past (threads that would not start).
bool FilterFrame(FrameFilter& filter, RequestedSettings& settings, const GstVideoFrame& in, GstVideoFrame& out,
                 std::string& problem, std::string& notice);

}  // namespace morvinta::gst

#endif  // MORVINTA_GST_FRAME_FILTER_H
