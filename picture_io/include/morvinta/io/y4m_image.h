// A YUV4MPEG2 stream's frames as the host kit sees them.
#ifndef MORVINTA_IO_Y4M_IMAGE_H
#define MORVINTA_IO_Y4M_IMAGE_H

#include "morvinta/kit/image.h"
#include "morvinta/io/y4m_format.h"

namespace morvinta::io {

// The layout, size, depth and range of the stream's frames; their planes lie
// packed one after the other, as the stream holds them.
morvinta::kit::ImageFormat Y4mImageFormat(const Y4mFormat& format);

}  // namespace morvinta::io

#endif  // MORVINTA_IO_Y4M_IMAGE_H
