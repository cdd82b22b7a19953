// How the tool filters the pictures of a run: one stream of the kit, its pool
// of threads started once, the settings as the command line settled them and
// the kernel level --cpu named. A PNG picture, the demo's two pictures and a
// y4m stream each open the stream for their format and filter through it.
#ifndef MORVINTA_TOOL_TOOL_FILTER_H
#define MORVINTA_TOOL_TOOL_FILTER_H

#include <string>

#include "morvinta/kernel_levels.h"
#include "morvinta/kit/image.h"
#include "morvinta/kit/settings.h"
#include "morvinta/kit/stream.h"

namespace morvinta::tool {

struct ToolFilter {
    morvinta::kit::Stream stream;  // its pool started by the caller (kit::StartStreamPool)
    // As the filter runs with them: a threshold given alone already carried
    // to the other (kit::SettledSettings), so that frames take them as given.
    morvinta::kit::Settings settings{};
    const morvinta::engine::KernelLevel* level = nullptr;  // --cpu, which the CPU has; null: the best it has
};

// Readies the stream for pictures of `format`. False, with what to tell the
// user in `error`, when it cannot be.
bool OpenToolFilter(ToolFilter& filter, const morvinta::kit::ImageFormat& format, std::string& error);

// Filters `input` into `output` with the filter's settings. False, with what
// to tell the user in `error`, when the frame could not be filtered (nothing
// is written then).
bool FilterToolFrame(ToolFilter& filter, const morvinta::kit::ImageIn& input, const morvinta::kit::ImageOut& output,
                     std::string& error);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_TOOL_FILTER_H
