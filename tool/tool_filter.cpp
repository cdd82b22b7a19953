/*
 * Readies the kit's stream for one picture format, then runs frames through it, turning each
 * failing status into a sentence for the user. OpenToolFilter must succeed first, since
 * FilterToolFrame works on the stream it opened. Both leave `error` alone on success, so a caller
 * can also tell failure from a text that is no longer empty.
 */
#include "tool_filter.h"

namespace morvinta::tool {

namespace kit = morvinta::kit;

namespace {

std::string SizeOf(const kit::ImageFormat& format) {
    return std::to_string(format.width) + "x" + std::to_string(format.height);
}

}  // namespace

bool OpenToolFilter(ToolFilter& filter, const kit::ImageFormat& format, std::string& error) {
    // The command line has settled the link: frames take the settings as given.
    const kit::StreamStatus status = kit::OpenStream(filter.stream, format, kit::LinkRule::AsGiven, filter.level);
    if (status == kit::StreamStatus::Done) return true;
    if (status == kit::StreamStatus::NoMemory) {
        error = "not enough memory for the conversion tables";
    } else if (status == kit::StreamStatus::TooLarge) {
        error = "a picture of " + SizeOf(format) + " is larger than the filter takes (2^28 pixels); scale it down";
    } else {
        // FormatProblem may find nothing to name and return null; the status's own text then
        // stands in.
        const char* problem = kit::FormatProblem(format);
        error = problem != nullptr ? problem : kit::StreamStatusText(status);
    }
    return false;
}

bool FilterToolFrame(ToolFilter& filter, const kit::ImageIn& input, const kit::ImageOut& output, std::string& error) {
    const kit::StreamStatus status = kit::FilterFrame(filter.stream, filter.settings, input, output);
    if (status == kit::StreamStatus::Done) return true;
    if (status == kit::StreamStatus::NoMemory) {
        // Each thread has its own strip buffer, so fewer threads need less memory.
        error = "not enough memory for " + std::to_string(filter.stream.threads) + " strip buffers for frames of " +
                SizeOf(filter.stream.converter.format) + "; give fewer --threads";
    } else {
        error = std::string("the frames could not be filtered: ") + kit::StreamStatusText(status);
    }
    return false;
}

}  // namespace morvinta::tool
