// `morvinta demo [DIR]`: filters the built-in test picture and writes the
// input, the output, the edge map and a comparison sheet.
#ifndef MORVINTA_TOOL_DEMO_H
#define MORVINTA_TOOL_DEMO_H

#include "options.h"
#include "tool_filter.h"

namespace morvinta::tool {

// Returns the exit status; failures are reported on standard error.
int RunDemo(const ToolOptions& options, ToolFilter& filter);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_DEMO_H
