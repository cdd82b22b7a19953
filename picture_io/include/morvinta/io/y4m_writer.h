// Writes a YUV4MPEG2 stream: the header and the frame headers go out exactly
// as they were read.
#ifndef MORVINTA_IO_Y4M_WRITER_H
#define MORVINTA_IO_Y4M_WRITER_H

#include <string>

#include "morvinta/io/y4m_format.h"
#include "morvinta/io/y4m_reader.h"

namespace morvinta::io {

bool WriteY4mHeader(int fd, const Y4mFormat& format, std::string& error);

// Writes the frame header and the planes as one piece, so that a failure
// leaves whole frames behind on a stream.
bool WriteY4mFrame(int fd, const Y4mFrame& frame, std::string& error);

}  // namespace morvinta::io

#endif  // MORVINTA_IO_Y4M_WRITER_H
