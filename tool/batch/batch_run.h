// A run over many inputs into a folder: morvinta [options] INPUT...
// --output-dir DIR. Workers, one per thread, take the inputs in turn; the
// main thread draws the progress and, at the end, the summary and the report.
#ifndef MORVINTA_TOOL_BATCH_BATCH_RUN_H
#define MORVINTA_TOOL_BATCH_BATCH_RUN_H

#include "morvinta/kit/settings.h"
#include "options.h"

namespace morvinta::tool {

// Filters with `settled`, the settings as the command line settled them
// (kit::SettledSettings). Returns the exit status: 0 when every input was
// filtered or skipped, 1 when any failed, 2 for a usage error (nothing
// written then).
int RunBatch(const ToolOptions& options, const morvinta::kit::Settings& settled);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_BATCH_BATCH_RUN_H
