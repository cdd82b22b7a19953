// morvinta: filters PNG pictures and YUV4MPEG2 streams with the filter
// module's own descriptor and callbacks, the tool acting as its host.
#include <cstdio>
#include <new>
#include <string>

#include "atomic_output.h"
#include "demo.h"
#include "morvinta/filter_table.h"
#include "options.h"
#include "png_job.h"
#include "tool_host.h"
#include "y4m_stream.h"

int main(int argc, char** argv) {
    const FilterDescriptor& descriptor = *GetFilterTable();
    ToolOptions options;
    const ParseOutcome parsed = ParseCommandLine(argc, argv, descriptor, options);
    if (!parsed.run) return parsed.exitCode;

    InstallOutputCleanup();
    morvinta::kit::ThreadPool pool;
    {
        CleanupSignalsBlocked blocked;
        std::string error;
        if (!morvinta::kit::StartThreadPool(pool, options.threads, error)) {
            std::fprintf(stderr, "morvinta: cannot start %d threads: %s\n", static_cast<int>(options.threads),
                         error.c_str());
            return kExitFailure;
        }
    }
    ToolFilter host;
    InitToolFilter(host, descriptor, pool);
    ApplyToolSettings(host, options.settings, options.loneThreshold);
    if (options.cpuGiven) ChooseCpuLevel(host, *options.cpuLevel);

    try {
        if (options.command == Command::Demo) return RunDemo(options, host);
        return options.kind == FileKind::Png ? RunPngFile(options, host) : RunY4mStream(options, host);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "morvinta: out of memory\n");
        return kExitFailure;
    }
}
