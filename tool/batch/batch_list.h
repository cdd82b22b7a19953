// The inputs of a run over many files and the output each one gets.
//
// A file named on the command line is written as DIR/its name; a folder
// (with --recursive) as DIR/the folder's name/the path within it, its .png
// and .y4m files taken (any letter case), hidden entries and folders reached
// by a symbolic link left alone, the output folder itself skipped; a name
// listed by --files-from keeps its whole relative path, DIR/a/b.png for
// a/b.png, so that the lists of find keep the tree they came from.
#ifndef MORVINTA_TOOL_BATCH_BATCH_LIST_H
#define MORVINTA_TOOL_BATCH_BATCH_LIST_H

#include <string>
#include <vector>

#include "batch/batch_options.h"

namespace morvinta::tool {

struct BatchJob {
    std::string input;
    std::string output;
};

// A folder that could not be walked: a failure of the run like a bad file.
struct WalkFailure {
    std::string path;
    std::string reason;
};

struct BatchList {
    std::vector<BatchJob> jobs;
    std::vector<WalkFailure> unwalked;
};

// Gathers the inputs and names their outputs. False, with a usage error in
// `error`, when the command line cannot be carried out as given: a folder
// without --recursive, a listed name that leads out of its folder, two
// inputs for one output, an output that would replace an input (unless
// --overwrite-inputs), a list that cannot be read. Nothing is written.
bool GatherBatch(const BatchOptions& options, BatchList& list, std::string& error);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_BATCH_BATCH_LIST_H
