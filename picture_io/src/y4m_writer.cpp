/*
 * Writes a Y4M stream to a descriptor: stream header and frame header lines get back the newline
 * that parsing strips, and frame data follows unchanged.
 */
#include "morvinta/io/y4m_writer.h"

#include "morvinta/io/output_sink.h"

namespace morvinta::io {

bool WriteY4mHeader(int fd, const Y4mFormat& format, std::string& error) {
    const std::string line = format.headerLine + "\n";
    return WriteAll(fd, line.data(), line.size(), error);
}

bool WriteY4mFrame(int fd, const Y4mFrame& frame, std::string& error) {
    // Kept in a named string because the first piece points into it until WritePieces returns.
    const std::string head = frame.headerLine + "\n";
    const iovec pieces[2] = {{const_cast<char*>(head.data()), head.size()},
                             {const_cast<uint8_t*>(frame.data.data()), frame.data.size()}};
    return WritePieces(fd, pieces, 2, error);
}

}  // namespace morvinta::io
