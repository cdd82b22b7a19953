// `morvinta shader`: writes the user shader that runs the filter, with the
// settings given, in mpv or ffmpeg's libplacebo filter.
#ifndef MORVINTA_TOOL_SHADER_COMMAND_H
#define MORVINTA_TOOL_SHADER_COMMAND_H

#include "morvinta/kit/settings.h"
#include "options.h"

namespace morvinta::tool {

// Returns the exit status; failures are reported on standard error.
int RunShaderCommand(const ToolOptions& options);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_SHADER_COMMAND_H
