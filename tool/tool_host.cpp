/*
 * Ties a filter handle, a pool and an optional kernel level together and filters pictures with
 * them in strips. InitToolFilter comes first, then the settings and the level if given;
 * PrepareToolStrips sizes the buffers from the settings of that moment, and FilterInStrips works
 * in them. FilterInStrips reads the settings afresh, so a change of settings calls for preparing
 * the strips again.
 */
#include "tool_host.h"

#include <new>

namespace kit = morvinta::kit;

void InitToolFilter(ToolFilter& filter, const FilterDescriptor& descriptor, kit::ThreadPool& pool) {
    kit::InitHandle(filter.handle, descriptor);
    filter.pool = &pool;
    filter.level = nullptr;
}

void ApplyToolSettings(ToolFilter& filter, const kit::Settings& settings, kit::LoneThreshold lone) {
    kit::ApplySettings(filter.handle, settings, lone);
}

void ChooseCpuLevel(ToolFilter& filter, const morvinta::engine::KernelLevel& level) { filter.level = &level; }

bool PrepareToolStrips(const ToolFilter& filter, const kit::ImageFormat& format, ToolStrips& strips,
                       std::string& error) {
    const kit::Settings settings = kit::ReadSettings(filter.handle);
    strips.stripRows = kit::ChooseStripRows(format, settings);
    const int32_t rows = kit::StripBufferRows(strips.stripRows, settings);
    const bool ok = kit::ReserveStripBuffers(strips.buffers, filter.pool->count, format.width, rows);
    if (!ok) {
        // Drops whatever part of the set was reserved, so that a failure leaves no buffers behind.
        strips.buffers = kit::StripBufferSet{};
        error = "not enough memory for " + std::to_string(filter.pool->count) + " strip buffers of " +
                std::to_string(format.width) + "x" + std::to_string(rows) + " pixels";
    }
    return ok;
}

bool FilterInStrips(ToolFilter& filter, const kit::Converter& converter, ToolStrips& strips, const kit::ImageIn& input,
                    const kit::ImageOut& output) {
    // Asked once for the whole frame, never for each strip.
    const morvinta::engine::KernelLevel& level =
        filter.level != nullptr ? *filter.level : morvinta::engine::BestLevel(morvinta::engine::QueryCpuFeatures());
    // The job only points at the converter, the level and the buffers, so they have to stay alive
    // until ProcessInStrips returns.
    const kit::StripJob job{&converter,
                            &kit::ConversionKernelsAt(level),
                            input,
                            output,
                            kit::ReadSettings(filter.handle),
                            &level,
                            strips.stripRows,
                            strips.buffers.buffers.get(),
                            strips.buffers.count};
    return kit::ProcessInStrips(job, kit::RunStripsOnPool, filter.pool) == kit::StripStatus::Done;
}
