// Filtering one PNG picture.
#ifndef MORVINTA_TOOL_PNG_JOB_H
#define MORVINTA_TOOL_PNG_JOB_H

#include <string>

#include "options.h"
#include "png_picture.h"
#include "tool_host.h"

// Filters the picture with the host's current settings, strip by strip into
// a second copy that then takes the first one's place. Returns false only
// when there is not enough memory, with the reason in `error`.
bool FilterPicture(ToolFilter& host, PngPicture& picture, std::string& error);

// Reads options.input, filters it and writes options.output. Returns the
// exit status; failures are reported on standard error.
int RunPngFile(const ToolOptions& options, ToolFilter& host);

#endif  // MORVINTA_TOOL_PNG_JOB_H
