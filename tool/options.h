// The command line: what to do, on which files, with which settings.
#ifndef MORVINTA_TOOL_OPTIONS_H
#define MORVINTA_TOOL_OPTIONS_H

#include <cstdint>
#include <string>

#include "batch/batch_options.h"
#include "file_kind.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/settings.h"
#include "morvinta/shader/user_shader.h"

namespace morvinta::tool {

enum class Command { Filter, Demo, Shader, Batch };

struct ToolOptions {
    Command command = Command::Filter;
    std::string input;   // "-" is standard input
    std::string output;  // "-" is standard output
    std::string demoFolder = ".";
    morvinta::shader::SampleRange shaderRange = morvinta::shader::SampleRange::Limited;
    std::string shaderFile = "-";  // "-" is standard output
    morvinta::kit::Settings settings;
    morvinta::schema::ThresholdMove givenThresholds = morvinta::schema::ThresholdMove::None;  // which were given
    int32_t threads = 1;
    bool cpuGiven = false;  // false: the best level the CPU has, as in the module
    const morvinta::engine::KernelLevel* cpuLevel = nullptr;  // when given; the CPU has it
    bool quiet = false;
    BatchOptions batch;  // --output-dir: many inputs into a folder
};

// Exit statuses of the tool.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct ParseOutcome {
    bool run;      // false: the process ends with exitCode (help, version or a usage error)
    int exitCode;
};

// Parses the command line, taking setting names, ranges, defaults and help
// from the settings table. Help and version go to standard output, usage errors to
// standard error. The output's name must tell its kind, or follow the
// input's (see OutputKindFor); the input's kind is told later, from its content.
ParseOutcome ParseCommandLine(int argc, char** argv, ToolOptions& options);

// Says what is wrong on standard error and where to look; returns kExitUsage.
int ReportUsageError(const std::string& message);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_OPTIONS_H
