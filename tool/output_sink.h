// Writing whole buffers to a file descriptor.
#ifndef MORVINTA_TOOL_OUTPUT_SINK_H
#define MORVINTA_TOOL_OUTPUT_SINK_H

#include <cstddef>
#include <string>

// Writes all `size` bytes, retrying short writes and interruptions. On
// failure returns false with the system's reason in `error`.
bool WriteAll(int fd, const void* data, size_t size, std::string& error);

#endif  // MORVINTA_TOOL_OUTPUT_SINK_H
