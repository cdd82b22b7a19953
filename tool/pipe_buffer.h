// Larger buffers for the pipes the tool reads and writes. Linux gives a pipe
// 64 KiB, which is a small part of one video frame: each side then waits for
// the other many times a frame, and a pipe moves a third of what it can with
// 1 MiB.
#ifndef MORVINTA_TOOL_PIPE_BUFFER_H
#define MORVINTA_TOOL_PIPE_BUFFER_H

#include <cstddef>

// The buffer asked for: 1 MiB, the system's default limit for a user.
constexpr int kWantedPipeBytes = 1 << 20;

// When `fd` is a pipe (standard input or output, a named pipe) whose buffer
// is smaller than kWantedPipeBytes, enlarges it to that, or to the system's
// limit (/proc/sys/fs/pipe-max-size) when lower. Anything else is left as it
// is, and so is a pipe that may not be enlarged (a user over the system's
// allowance of pipe memory): the tool works with any buffer, only slower.
void EnlargePipeBuffer(int fd);

// The buffer of the pipe `fd` is, in bytes, or 0 when it is no pipe.
int PipeBufferBytes(int fd);

// Each side of a pipe that takes or gives only what is there at once, a few
// KiB at a time, wakes the other for every piece: for a frame of 3 MB, a
// hundred times on each side, and the system's work of waking them costs
// more than the copying. The tool rather lets the pipe fill (or empty) to
// half its buffer first, sleeping a fraction of a millisecond at a time,
// and reads (or writes) that half at once. It waits so at most a few
// milliseconds before taking what there is, so that a slow or stopped
// writer (a camera, a paused program) costs nothing more.

// Waits while the pipe of `pipeBytes` holds fewer than `wanted` bytes or
// half its buffer, whichever is less; returns how much to read at once: what
// the pipe holds then, at most `wanted` (all of `wanted` when it is not
// known, and a piece of it when the pipe is still empty).
size_t AwaitPipeData(int fd, int pipeBytes, size_t wanted);

// Waits while the pipe has room for fewer than `wanted` bytes or half its
// buffer; returns how much to write at once without waiting in the write,
// at least the room there is then (all of `wanted` when it is not known).
size_t AwaitPipeRoom(int fd, int pipeBytes, size_t wanted);

#endif  // MORVINTA_TOOL_PIPE_BUFFER_H
