#include "shader_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "morvinta/kit/settings.h"
#include "morvinta/shader/user_shader.h"
#include "output_sink.h"

namespace morvinta::tool {

int RunShaderCommand(const ToolOptions& options) {
    // The settings as the filter would run them: a lone threshold is carried
    // over by the link, as for a picture.
    const morvinta::kit::Settings settings = morvinta::kit::SettledSettings(options.settings, options.givenThresholds);
    const std::string text = morvinta::shader::UserShaderText(settings, options.shaderRange);

    std::string error;
    const bool toStandardOutput = options.shaderFile.empty() || options.shaderFile == "-";
    const bool written = toStandardOutput
                             ? WriteAll(STDOUT_FILENO, text.data(), text.size(), error)
                             : WriteFileAtomically(options.shaderFile, std::vector<uint8_t>(text.begin(), text.end()),
                                                   error);
    if (!written) {
        std::fprintf(stderr, "morvinta: %s: %s\n", toStandardOutput ? "standard output" : options.shaderFile.c_str(),
                     error.c_str());
        return kExitFailure;
    }
    if (!options.quiet && !toStandardOutput) {
        const morvinta::shader::HookPlan plan = morvinta::shader::PlanHooks(settings);
        const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n'));
        std::fprintf(stderr, "morvinta: wrote %s, %d hooks in %ld lines; mpv takes it with --glsl-shaders=%s\n",
                     options.shaderFile.c_str(), static_cast<int>(plan.hooks), lines, options.shaderFile.c_str());
    }
    return kExitSuccess;
}

}  // namespace morvinta::tool
