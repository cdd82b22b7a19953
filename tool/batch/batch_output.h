// The outputs of a run over many files, several written at once: each under
// a temporary name beside its real one (".NAME.morvinta-XXXXXX"), renamed
// only once whole, and removed when the run is ended by SIGINT, SIGTERM,
// SIGPIPE or SIGHUP. A run killed outright (SIGKILL) leaves its temporary
// files; the next run over the same outputs removes them first. Each output
// carries the settings it was filtered with in an extended attribute, where
// the file system keeps one, so that a resumed run can tell it current.
#ifndef MORVINTA_TOOL_BATCH_BATCH_OUTPUT_H
#define MORVINTA_TOOL_BATCH_BATCH_OUTPUT_H

#include <string>
#include <vector>

#include "batch/batch_list.h"

namespace morvinta::tool {

// The most outputs open at once: one a worker.
constexpr int kMaxBatchOutputs = 256;

struct BatchOutput {
    std::string path;
    std::string tempPath;
    int fd = -1;
    int slot = -1;
};

// Replaces the single output's signal handlers with ones that remove every
// unfinished output of the run, leaving alone signals the process was started
// to ignore. Call on the main thread before the workers start, with every
// cleanup signal blocked in them (CleanupSignalsBlocked).
void InstallBatchCleanup();

// Creates the output's folders and its temporary file; `slot` (0 to
// kMaxBatchOutputs - 1) is the worker's, one output open in each.
bool BeginBatchOutput(const std::string& path, int slot, BatchOutput& output, std::string& error);

// Records `stamp` on the file, closes it and renames it to its real name;
// on failure removes it.
bool CommitBatchOutput(BatchOutput& output, const std::string& stamp, std::string& error);

void AbandonBatchOutput(BatchOutput& output);

// Removes the temporary files a killed run left for these outputs, and only
// for these, so that runs over other files of the same folder keep theirs.
void RemoveStaleTemporaries(const std::vector<BatchJob>& jobs);

// Whether the output is there as this run would write it: a regular file,
// not the input itself, not older than the input, and written with `stamp`
// (or with no stamp, where none was recorded).
bool OutputIsCurrent(const std::string& input, const std::string& output, const std::string& stamp);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_BATCH_BATCH_OUTPUT_H
