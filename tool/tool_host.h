// The tool as a host of the filter: the settings as the user gave them, the
// pool that filters, and the level the filter runs at. Pictures and frames
// are filtered in strips on the pool, from an input into an output of the
// same format.
#ifndef MORVINTA_TOOL_TOOL_HOST_H
#define MORVINTA_TOOL_TOOL_HOST_H

#include <cstdint>
#include <memory>
#include <string>

#include "morvinta/host.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/handle.h"
#include "morvinta/kit/image.h"
#include "morvinta/kit/pool.h"
#include "morvinta/kit/strips.h"

struct ToolFilter {
    morvinta::kit::Handle handle;       // the settings, with the link applied as a user's window would
    morvinta::kit::ThreadPool* pool;    // owned by the caller
    const morvinta::engine::KernelLevel* level;  // null: the best the CPU has, asked once per frame;
                                                 // else the CPU has it
};

// Takes the descriptor's defaults and the started `pool`.
void InitToolFilter(ToolFilter& filter, const FilterDescriptor& descriptor, morvinta::kit::ThreadPool& pool);

// The settings from the command line: a threshold given alone is moved
// through the filter's setting-changed callback, so that the ticked link
// carries it to the other.
void ApplyToolSettings(ToolFilter& filter, const morvinta::kit::Settings& settings,
                       morvinta::kit::LoneThreshold lone);

// Makes every frame run at `level`, which the CPU must have.
void ChooseCpuLevel(ToolFilter& filter, const morvinta::engine::KernelLevel& level);

// One strip buffer for every thread of the pool, for pictures of one format.
struct ToolStrips {
    morvinta::kit::StripBufferSet buffers;  // empty until the first frame
    int32_t stripRows = 0;
};

// Makes the buffers for pictures of `format` under the filter's settings.
// False, with what to tell the user in `error`, when the memory cannot be had.
bool PrepareToolStrips(const ToolFilter& filter, const morvinta::kit::ImageFormat& format, ToolStrips& strips,
                       std::string& error);

// Filters `input` into `output`, which must not overlap it, strip by strip
// on the pool. False when the strips could not be run (nothing is written).
bool FilterInStrips(ToolFilter& filter, const morvinta::kit::Converter& converter, ToolStrips& strips,
                    const morvinta::kit::ImageIn& input, const morvinta::kit::ImageOut& output);

#endif  // MORVINTA_TOOL_TOOL_HOST_H
