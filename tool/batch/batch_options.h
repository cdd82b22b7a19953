// The command line's choices for a run over many inputs into a folder.
#ifndef MORVINTA_TOOL_BATCH_BATCH_OPTIONS_H
#define MORVINTA_TOOL_BATCH_BATCH_OPTIONS_H

#include <string>
#include <vector>

namespace morvinta::tool {

struct BatchOptions {
    std::vector<std::string> inputs;  // files and folders, as on the command line
    std::string outputDir;            // --output-dir
    std::string filesFrom;            // --files-from: NUL-separated names, "-" standard input; empty: none
    bool recursive = false;           // folders are walked
    bool keepGoing = false;           // a failed input does not stop the run
    bool skipExisting = false;        // an output already there, as this run would write it, is kept
    bool overwriteInputs = false;     // an output may take an input's place
    std::string report;               // --report: a record per input, "-" standard output; empty: none
};

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_BATCH_BATCH_OPTIONS_H
