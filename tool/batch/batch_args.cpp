/*
 * Binds the options of a run over many inputs to the fields of a BatchOptions, then turns what the
 * parser left over into the list of inputs. AddBatchOptions has to come before the parse,
 * AsksForBatch and GatherBatchArgs after it, since they read the fields the parse fills in. Usage
 * errors come back as a message and a false return, with the inputs gathered so far left in
 * `batch`.
 */
#include "batch/batch_args.h"

#include <CLI/CLI.hpp>

namespace morvinta::tool {

// CLI11 keeps references to the fields of `batch` and writes them during the parse, so `batch`
// must outlive the parse and stay where it is.
BatchArgNames AddBatchOptions(CLI::App& app, BatchOptions& batch) {
    app.add_option("--output-dir", batch.outputDir,
                   "filter every INPUT (one or more) into this folder, created when missing; each output keeps its "
                   "input's name, and under a folder its path")
        ->type_name("DIR");
    app.add_flag("-r,--recursive", batch.recursive,
                 "with --output-dir: filter the .png and .y4m files in folders and "
                 "their subfolders");
    app.add_option("--files-from", batch.filesFrom,
                   "with --output-dir: filter the files named in FILE (- standard input), separated by NUL "
                   "characters (find -print0); each keeps its relative path under DIR")
        ->type_name("FILE");
    app.add_flag("--keep-going", batch.keepGoing,
                 "with --output-dir: go on past an input that fails, and end with status 1 (without it the first "
                 "failure stops the run)");
    app.add_flag("--skip-existing", batch.skipExisting,
                 "with --output-dir: keep an output that is already there, not older than its input and, where it "
                 "records them, made with the same settings; resumes a run that was stopped");
    app.add_flag("--overwrite-inputs", batch.overwriteInputs,
                 "with --output-dir: let an output replace an input (without it such a run is refused)");
    app.add_option("--report", batch.report,
                   "with --output-dir: write a record for each input to FILE (- standard output): its state (done, "
                   "skipped, failed or left), input, output and reason, each ended by a NUL")
        ->type_name("FILE");
    // Kept by hand beside the calls above: an option added or renamed there has to be changed here
    // too, under those that take a value or under the flags.
    return {{{"--output-dir", "a folder"},
             {"--files-from", "a file of NUL-separated names, or -"},
             {"--report", "a file name, or -"}},
            {"--recursive", "-r", "--keep-going", "--skip-existing", "--overwrite-inputs"}};
}

// --files-from counts even without a folder, so that GatherBatchArgs can refuse it with a message
// of its own.
bool AsksForBatch(const BatchOptions& batch) { return !batch.outputDir.empty() || !batch.filesFrom.empty(); }

bool GatherBatchArgs(const std::string& input, const std::string& output, const std::vector<std::string>& leftOver,
                     BatchOptions& batch, std::string& error) {
    if (batch.outputDir.empty()) {
        error = "--files-from needs --output-dir, the folder to write into";
        return false;
    }
    if (!input.empty()) batch.inputs.push_back(input);
    if (!output.empty()) batch.inputs.push_back(output);
    bool optionsEnded = false;
    for (const std::string& argument : leftOver) {
        // Only the first -- is a separator: `-- -a.png --` gives the inputs -a.png and --. A lone
        // - has size 1, so it is an input, not an option.
        if (argument == "--" && !optionsEnded) {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            error = "unknown option '" + argument + "'";
            return false;
        } else {
            batch.inputs.push_back(argument);
        }
    }
    if (batch.inputs.empty() && batch.filesFrom.empty()) {
        error = "missing INPUT: name the files and folders to filter into " + batch.outputDir +
                ", or list them with --files-from";
        return false;
    }
    return true;
}

}  // namespace morvinta::tool
