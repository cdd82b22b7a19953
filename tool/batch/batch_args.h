// The command line of a run over many inputs: its options, and the inputs
// gathered from what the parser leaves.
#ifndef MORVINTA_TOOL_BATCH_BATCH_ARGS_H
#define MORVINTA_TOOL_BATCH_BATCH_ARGS_H

#include <string>
#include <utility>
#include <vector>

#include "batch/batch_options.h"

namespace CLI {
class App;
}

namespace morvinta::tool {

struct BatchArgNames {
    std::vector<std::pair<std::string, std::string>> takes;  // option, what it takes
    std::vector<std::string> flags;
};

// Adds --output-dir, --files-from, --recursive, --keep-going,
// --skip-existing, --overwrite-inputs and --report.
BatchArgNames AddBatchOptions(CLI::App& app, BatchOptions& batch);

// Whether the command line asks for a run into a folder.
bool AsksForBatch(const BatchOptions& batch);

// With a run into a folder, INPUT, OUTPUT and the arguments left over are all
// inputs. False, with a usage error in `error`, for an unknown option or a
// command line with nothing to filter.
bool GatherBatchArgs(const std::string& input, const std::string& output, const std::vector<std::string>& leftOver,
                     BatchOptions& batch, std::string& error);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_BATCH_BATCH_ARGS_H
