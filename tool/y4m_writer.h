// Writes a YUV4MPEG2 stream: the header and the frame headers go out exactly
// as they were read.
#ifndef MORVINTA_TOOL_Y4M_WRITER_H
#define MORVINTA_TOOL_Y4M_WRITER_H

#include <string>

#include "y4m_format.h"
#include "y4m_reader.h"

namespace morvinta::tool {

bool WriteY4mHeader(int fd, const Y4mFormat& format, std::string& error);

// Writes the frame header and the planes as one piece, so that a failure
// leaves whole frames behind on a stream.
bool WriteY4mFrame(int fd, const Y4mFrame& frame, std::string& error);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_Y4M_WRITER_H
