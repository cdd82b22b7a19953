#include "frame_filter.h"

namespace morvinta::gst {

void SetFilterFormat(FrameFilter& filter, const FormatTraits& traits, bool fullRange) {
    filter.traits = &traits;
    filter.fullRange = fullRange;
}

bool FilterFrame(FrameFilter&, RequestedSettings&, const GstVideoFrame&, GstVideoFrame&, std::string& problem) {
    problem = "filtering is not connected yet";
    return false;
}

}  // namespace morvinta::gst
