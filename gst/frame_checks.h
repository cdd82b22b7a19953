// Checks that a buffer holds a whole frame of the negotiated caps before the
// filter reads or writes it.
#ifndef MORVINTA_GST_FRAME_CHECKS_H
#define MORVINTA_GST_FRAME_CHECKS_H

#include <gst/video/video.h>

#include <string>

#include "video_formats.h"

namespace morvinta::gst {

// True when `buffer` holds one frame as `info` describes it: of the caps' size,
// and, when it carries a video meta, of the caps' format and size, with every
// row of every plane inside the buffer and no two rows overlapping. Otherwise
// says what is wrong in `problem`.
bool BufferHoldsFrame(GstBuffer* buffer, const GstVideoInfo& info, const FormatTraits& traits, std::string& problem);

}  // namespace morvinta::gst

#endif  // MORVINTA_GST_FRAME_CHECKS_H
