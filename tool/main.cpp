// morvinta: filters PNG pictures and YUV4MPEG2 streams with the filter's
// settings table and kernels, through the kit's stream.
#include <cstdio>
#include <new>
#include <string>

#include "atomic_output.h"
#include "batch/batch_run.h"
#include "demo.h"
#include "morvinta/kit/pool.h"
#include "options.h"
#include "png_job.h"
#include "shader_command.h"
#include "tool_filter.h"
#include "tool_input.h"
#include "y4m_stream.h"

using namespace morvinta::tool;

namespace {

// The output must be of the input's kind: named for it, or standard output,
// a pipe or a device.
bool OutputFitsInput(const ToolOptions& options, const ToolInput& input) {
    // ParseCommandLine has refused Unknown names by now, so a rule that is neither AsInput nor Png
    // means Y4m.
    const OutputKindRule rule = OutputKindFor(options.output);
    return rule == OutputKindRule::AsInput || (rule == OutputKindRule::Png) == (input.kind == FileKind::Png);
}

}  // namespace

int main(int argc, char** argv) {
    ToolOptions options;
    const ParseOutcome parsed = ParseCommandLine(argc, argv, options);
    if (!parsed.run) return parsed.exitCode;

    // Installed before a command runs, so that it is in place when the first output file is begun.
    InstallOutputCleanup();
    if (options.command == Command::Shader) return RunShaderCommand(options);
    if (options.command == Command::Batch) {
        return RunBatch(options, morvinta::kit::SettledSettings(options.settings, options.givenThresholds));
    }
    ToolInput input;
    if (options.command == Command::Filter) {
        std::string error;
        if (!OpenToolInput(options.input, input, error)) {
            std::fprintf(stderr, "morvinta: %s: %s\n", input.name.c_str(), error.c_str());
            return kExitFailure;
        }
        if (!OutputFitsInput(options, input)) {
            const FileKind other = input.kind == FileKind::Png ? FileKind::Y4m : FileKind::Png;
            // Closed by hand, because the closer that covers the later returns does not exist yet.
            CloseToolInput(input);
            return ReportUsageError(input.name + " holds " + KindDescription(input.kind) + ", but " + options.output +
                                    " is named for " + KindDescription(other) + "; an output keeps the input's kind: " +
                                    "name it " + KindExtension(input.kind));
        }
    }
    // Closes the input on every return below, the failed pool start included. For demo it is
    // handed a ToolInput that was never opened, so CloseToolInput has to accept one.
    struct InputCloser {
        ToolInput& input;
        ~InputCloser() { CloseToolInput(input); }
    } closer{input};
    ToolFilter filter;
    filter.settings = morvinta::kit::SettledSettings(options.settings, options.givenThresholds);
    // Without --cpu the filter keeps the level it was constructed with.
    if (options.cpuGiven) filter.level = options.cpuLevel;
    {
        // The pool's threads never take the signals that clean up the output.
        CleanupSignalsBlocked blocked;
        // A new thread inherits the signal mask of the thread that starts it, so the block has to
        // be in force before the pool starts. It ends with this scope, and the main thread takes
        // the signals again while it writes.
        std::string error;
        if (!morvinta::kit::StartStreamPool(filter.stream, options.threads, error)) {
            std::fprintf(stderr, "morvinta: cannot start %d threads: %s\n", static_cast<int>(options.threads),
                         error.c_str());
            return kExitFailure;
        }
    }

    // Picture and frame buffers can be large; running out of memory on this thread becomes a
    // message and status 1 instead of an abort.
    try {
        // Demo is tested first because it opened no input, so input.kind says nothing about it.
        if (options.command == Command::Demo) return RunDemo(options, filter);
        return input.kind == FileKind::Png ? RunPngFile(options, filter, input) : RunY4mStream(options, filter, input);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "morvinta: out of memory\n");
        return kExitFailure;
    }
}
