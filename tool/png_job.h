// Filtering one PNG picture.
#ifndef MORVINTA_TOOL_PNG_JOB_H
#define MORVINTA_TOOL_PNG_JOB_H

#include <string>

#include "options.h"
#include "morvinta/io/png_picture.h"
#include "tool_filter.h"
#include "tool_input.h"

namespace morvinta::tool {

// Filters the picture with the filter's settings into a second copy that
// then takes the first one's place. Returns false only when there is not
// enough memory, with the reason in `error`.
bool FilterPicture(ToolFilter& filter, PngPicture& picture, std::string& error);

// Pixels whose samples differ between two pictures of one layout, or -1
// when their layouts differ.
int64_t CountChangedPixels(const PngPicture& before, const PngPicture& after);

// Pixels that an edge map shows as on an edge: white, where the rest are black.
int64_t CountEdgePixels(const PngPicture& edgeMap);

// Reads the opened `input`, whose head shows a PNG signature, filters it and
// writes options.output, then prints a summary line unless quiet: the pixels
// changed, or with --show-edges the pixels on an edge. Returns the
// exit status; failures are reported on standard error.
int RunPngFile(const ToolOptions& options, ToolFilter& filter, ToolInput& input);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_PNG_JOB_H
