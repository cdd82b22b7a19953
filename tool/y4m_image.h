// A YUV4MPEG2 stream's frames as the host kit sees them.
#ifndef MORVINTA_TOOL_Y4M_IMAGE_H
#define MORVINTA_TOOL_Y4M_IMAGE_H

#include "morvinta/kit/image.h"
#include "y4m_format.h"

namespace morvinta::tool {

// The layout, size, depth and range of the stream's frames; their planes lie
// packed one after the other, as the stream holds them.
morvinta::kit::ImageFormat Y4mImageFormat(const Y4mFormat& format);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_Y4M_IMAGE_H
