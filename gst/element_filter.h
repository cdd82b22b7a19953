// Runs the filter over one mapped GStreamer frame, in the stream's own
// format, through libmorvinta: a filter made for the negotiated caps and
// thread count, and the threshold link the element keeps for the whole
// stream.
#ifndef MORVINTA_GST_ELEMENT_FILTER_H
#define MORVINTA_GST_ELEMENT_FILTER_H

#include <gst/video/video.h>

#include <cstdint>
#include <string>

#include "element_properties.h"
#include "morvinta/morvinta.h"
#include "video_formats.h"

namespace morvinta::gst {

// What one element's streaming thread keeps from frame to frame.
struct ElementFilter {
    const FormatTraits* traits = nullptr;  // null until caps are negotiated
    morvinta_format format{};
    // Made at the first frame for `format` and `threads`, made anew when
    // either changes, and freed when the element stops.
    morvinta_filter* filter = nullptr;
    int32_t threads = -1;
    // The link lives apart from the filter, so that new caps, a new thread
    // count or a stop do not make it forget the values handed before; the
    // filter gets its values with the link applied and link_thresholds 0.
    morvinta_link* link = nullptr;
    bool linkSeen = false;  // the link has had a frame's values

    ElementFilter() = default;
    ElementFilter(const ElementFilter&) = delete;
    ElementFilter& operator=(const ElementFilter&) = delete;
    ~ElementFilter();
};

// The library's layout for a GStreamer format.
morvinta_layout LayoutOf(const FormatTraits& traits);

// Takes the negotiated format. False with the reason in `problem` when the
// library cannot filter it; nothing is allocated for it here.
bool SetFilterFormat(ElementFilter& filter, const FormatTraits& traits, int32_t width, int32_t height, bool fullRange,
                     std::string& problem);

// Stops the threads and gives back the buffers; the next frame makes a
// filter again. The format and the link's memory stay.
void ReleaseFilterResources(ElementFilter& filter);

// Filters `in` into `out`, which may be the same frame, with the values the
// application set for this frame (`taken`); `used` gets them with the
// thresholds the link made of them. Returns false with the reason in
// `problem` when the frame could not be filtered; `notice` tells of a fault
// the frame got past (threads that would not start).
bool FilterMappedFrame(ElementFilter& filter, const RequestedSettings& taken, morvinta_settings& used,
                       const GstVideoFrame& in, GstVideoFrame& out, std::string& problem, std::string& notice);

}  // namespace morvinta::gst

#endif  // MORVINTA_GST_ELEMENT_FILTER_H
