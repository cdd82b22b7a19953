#include "shader_command.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "file_kind.h"
#include "morvinta/kit/settings.h"
#include "morvinta/shader/user_shader.h"

namespace morvinta::tool {

int RunShaderCommand(const ToolOptions& options) {
    // The settings as the filter would run them: a lone threshold is carried
    // over by the link, as for a picture.
    const morvinta::kit::Settings settings = morvinta::kit::SettledSettings(options.settings, options.givenThresholds);
    const std::string text = morvinta::shader::UserShaderText(settings, options.shaderRange);

    // Written by the rule a picture's output follows, so that -o /dev/stdout
    // appends where standard output appends.
    std::string error;
    const bool toStandardOutput = NamesStandardOutput(options.shaderFile);
    const std::string outputName = options.shaderFile == "-" ? "standard output" : options.shaderFile;
    if (!WriteOutputFile(options.shaderFile, std::vector<uint8_t>(text.begin(), text.end()), error)) {
        std::fprintf(stderr, "morvinta: %s: %s\n", outputName.c_str(), error.c_str());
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
