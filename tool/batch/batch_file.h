// One input of a run over many files, filtered by one of the run's workers
// into its output. Small pictures are filtered on the worker's own thread,
// as many at once as there are workers; a frame of kLargeFramePixels or more
// goes through the run's shared stream, whose pool splits it into strips
// across every thread, one such frame at a time, while the other workers
// read, decode, encode and write.
#ifndef MORVINTA_TOOL_BATCH_BATCH_FILE_H
#define MORVINTA_TOOL_BATCH_BATCH_FILE_H

#include <cstdint>
#include <mutex>
#include <string>

#include "batch/batch_list.h"
#include "morvinta/kit/image.h"
#include "tool_filter.h"

namespace morvinta::tool {

constexpr int64_t kLargeFramePixels = int64_t{1} << 19;

// A stream kept open for the last format it took, since opening one builds
// its conversion tables.
struct OpenedFilter {
    ToolFilter filter;
    bool open = false;
    morvinta::kit::ImageFormat format{};
};

struct SharedFilter {
    std::mutex turn;
    OpenedFilter opened;  // its pool started with the run's threads; unused with one thread
    bool pooled = false;
};

struct FileWorker {
    int slot = 0;      // the worker's output slot
    OpenedFilter own;  // no pool: the worker's thread alone
    SharedFilter* shared = nullptr;
    std::string stamp;  // the settings, recorded on each output
};

enum class FileOutcome { Done, Failed };

// Filters job.input into job.output, whole or not at all. Failed comes with
// the reason in `reason`.
FileOutcome FilterOneFile(FileWorker& worker, const BatchJob& job, std::string& reason);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_BATCH_BATCH_FILE_H
