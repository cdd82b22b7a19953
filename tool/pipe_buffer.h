// Larger buffers for the pipes the tool reads and writes. Linux gives a pipe
// 64 KiB, which is a small part of one video frame: each side then waits for
// the other many times a frame, and a pipe moves a third of what it can with
// 1 MiB.
#ifndef MORVINTA_TOOL_PIPE_BUFFER_H
#define MORVINTA_TOOL_PIPE_BUFFER_H

namespace morvinta::tool {

// The buffer asked for: 1 MiB, the system's default limit for a user.
constexpr int kWantedPipeBytes = 1 << 20;

// When `fd` is a pipe (standard input or output, a named pipe) whose buffer
// is smaller than kWantedPipeBytes, enlarges it to that, or to the system's
// limit (/proc/sys/fs/pipe-max-size) when lower. Anything else is left as it
// is, and so is a pipe that may not be enlarged (a user over the system's
// allowance of pipe memory): the tool works with any buffer, only slower.
void EnlargePipeBuffer(int fd);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_PIPE_BUFFER_H
