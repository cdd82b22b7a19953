// Filtering a YUV4MPEG2 stream frame by frame, in bounded memory: a reader
// thread reads, the filter's stream converts and filters each frame strip by
// strip on its pool from its slot into a second one, and a writer thread
// writes.
#ifndef MORVINTA_TOOL_Y4M_STREAM_H
#define MORVINTA_TOOL_Y4M_STREAM_H

#include "options.h"
#include "tool_filter.h"
#include "tool_input.h"

namespace morvinta::tool {

// Filters the opened `input`, whose head shows a stream, into options.output.
// Returns the exit status; failures are reported on standard error.
int RunY4mStream(const ToolOptions& options, ToolFilter& filter, ToolInput& input);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_Y4M_STREAM_H
