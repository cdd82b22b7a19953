// The tool as a host of the filter: it keeps the seven settings, offers the
// two host services, and filters frames through the descriptor's callback.
#ifndef MORVINTA_TOOL_TOOL_HOST_H
#define MORVINTA_TOOL_TOOL_HOST_H

#include <cstdint>

#include "morvinta/host.h"
#include "morvinta/kernel_levels.h"
#include "thread_pool.h"

struct ToolHost {
    FilterDescriptor handle;  // first, so that a service finds its host from the handle
    int32_t sliderValues[SliderCount];
    int32_t checkValues[CheckCount];
    HostServices services;
    ThreadPool* pool;  // runs RunMultiThreaded; owned by the caller
    const morvinta::engine::KernelLevel* level;  // null: the descriptor's processFrame picks it, as in the
                                                 // module; else the CPU has it
};

// Settings as asked for on the command line; a threshold of -1 was not given.
struct FilterSettings {
    int32_t thresholdA = -1;
    int32_t thresholdB = -1;
    int32_t angleMask;
    int32_t strength;
    int32_t passCount;
    bool showEdges = false;
};

// The descriptor's defaults for every setting.
FilterSettings DefaultSettings(const FilterDescriptor& descriptor);

// Copies the descriptor into the handle, takes the settings' defaults from it
// and offers RunMultiThreaded on the started `pool`.
void InitToolHost(ToolHost& host, const FilterDescriptor& descriptor, ThreadPool& pool);

// Sets the settings as a user would in the host's window: a threshold given
// alone is moved through the filter's setting-changed callback, so that the
// ticked link carries it to the other; two given thresholds are set each.
void ApplySettings(ToolHost& host, const FilterSettings& settings);

// Makes FilterImage run the workers of `level`, which the CPU must have.
void ChooseCpuLevel(ToolHost& host, const morvinta::engine::KernelLevel& level);

// Filters a width x height image (rows packed, stride = width) through the
// descriptor's processing callback (or the chosen level's entry), using `scratch` of the same size, and
// returns whichever of the two holds the result.
const YcPixel* FilterImage(ToolHost& host, YcPixel* image, YcPixel* scratch, int32_t width, int32_t height);

#endif  // MORVINTA_TOOL_TOOL_HOST_H
