// Reads a YUV4MPEG2 stream: its header, then one frame at a time.
#ifndef MORVINTA_IO_Y4M_READER_H
#define MORVINTA_IO_Y4M_READER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "morvinta/io/y4m_format.h"

namespace morvinta::io {

struct Y4mReader {
    std::FILE* file = nullptr;
    Y4mFormat format;
    int64_t headerBytes = 0;  // bytes of the stream header, newline included
    int64_t framesRead = 0;
};

// One frame as stored: its header line (newline excluded, parameters kept)
// and its planes Y, Cb, Cr as they lie in the stream.
struct Y4mFrame {
    std::string headerLine;
    std::vector<uint8_t> data;
};

enum class Y4mReadResult { Frame, End, Failed };

// Reads and parses the stream header from `file`, which the reader does not
// own; `alreadyRead` holds the bytes of the header's start that were read
// from it before (to tell the file's kind), none of them a newline. On
// failure returns false with the reason in `error`.
bool OpenY4mReader(std::FILE* file, int64_t maxPixels, Y4mReader& reader, std::string& error,
                   const std::string& alreadyRead = std::string());

// Reads the next frame into `frame`, reusing its storage. End means the
// stream ended cleanly between frames. Throws std::bad_alloc when the frame's
// storage cannot be had.
Y4mReadResult ReadY4mFrame(Y4mReader& reader, Y4mFrame& frame, std::string& error);

}  // namespace morvinta::io

#endif  // MORVINTA_IO_Y4M_READER_H
