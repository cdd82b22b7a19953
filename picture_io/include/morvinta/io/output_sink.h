// Writing whole buffers to a file descriptor.
#ifndef MORVINTA_IO_OUTPUT_SINK_H
#define MORVINTA_IO_OUTPUT_SINK_H

#include <sys/uio.h>

#include <cstddef>
#include <string>

namespace morvinta::io {

// Writes every byte of the `count` pieces in one writev where the output
// takes them (a pipe takes as much as its buffer holds at a time), retrying
// short writes and interruptions, and waiting whenever a non-blocking output
// (one its parent set O_NONBLOCK on) is full. On failure returns false with
// the system's reason in `error`.
//
// A reader that went away (EPIPE) ends the process by SIGPIPE, quietly, as
// it ends cat, whichever thread wrote; only where SIGPIPE is ignored does the
// write fail with "write error: Broken pipe".
bool WritePieces(int fd, const iovec* pieces, int count, std::string& error);

bool WriteAll(int fd, const void* data, size_t size, std::string& error);

}  // namespace morvinta::io

#endif  // MORVINTA_IO_OUTPUT_SINK_H
