// Writes presets.js, Shotcut's list of the library's presets, at build time:
// each preset's name, summary and slider values (every slider of the
// library's settings, in their order, the method's among them) as the
// library gives them, so that the panel offers the very values of the
// tool's --preset and no number is written twice. The panel turns the
// values into frei0r's 0-to-1 units with morvinta.js, as it does for the
// sliders.
//
// Usage: morvinta_write_shotcut_presets OUTPUT
#include <cstdio>
#include <string>

#include "morvinta/morvinta.h"

namespace morvinta::shotcut {
namespace {

// A JavaScript string literal in double quotes: the summaries hold
// apostrophes ("the filter's own settings").
std::string Quoted(const char* text) {
    std::string quoted = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\') quoted += '\\';
        if (static_cast<unsigned char>(*c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(*c)));
            quoted += escaped;
            continue;
        }
        quoted += *c;
    }
    return quoted + "\"";
}

// The whole file, or an empty string with `problem` set.
std::string PresetsScript(std::string& problem) {
    std::string script =
        ".pragma library\n"
        "// The library's presets for Shotcut's filter panel, written by the build\n"
        "// (frei0r/shotcut/write_presets.cpp) from the one presets table: edit that\n"
        "// table, not this file. values: the sliders in the order of\n"
        "// morvinta.js, in the plug-in's own units. A preset sets only the sliders.\n"
        "\n"
        "var presets = [\n";
    const int count = morvinta_preset_count();
    for (int index = 0; index < count; ++index) {
        const char* name = morvinta_preset_name(index);
        const char* summary = morvinta_preset_summary(index);
        morvinta_settings settings;
        morvinta_settings_default(&settings, MORVINTA_API_VERSION);
        if (name == nullptr || summary == nullptr || morvinta_settings_preset(&settings, name) != MORVINTA_OK) {
            problem = "the library lists preset " + std::to_string(index) + " but does not give its values";
            return {};
        }
        std::string values = "[";
        for (int setting = 0; setting < morvinta_setting_count(); ++setting) {
            morvinta_setting_info info;
            info.version = MORVINTA_API_VERSION;
            int value = 0;
            if (morvinta_setting_describe(setting, &info) != MORVINTA_OK ||
                morvinta_settings_get(&settings, setting, &value) != MORVINTA_OK) {
                problem = "the library does not describe or give setting " + std::to_string(setting);
                return {};
            }
            if (info.kind != MORVINTA_KIND_SLIDER) continue;
            values += (values.size() > 1 ? ", " : "") + std::to_string(value);
        }
        values += "]";
        script += "    { name: " + Quoted(name) + ", summary: " + Quoted(summary) + ", values: " + values + " }";
        script += index + 1 < count ? ",\n" : "\n";
    }
    return script + "];\n";
}

}  // namespace
}  // namespace morvinta::shotcut

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT (the presets.js to write)\n", argc > 0 ? argv[0] : "write_presets");
        return 2;
    }
    std::string problem;
    const std::string script = morvinta::shotcut::PresetsScript(problem);
    if (script.empty()) {
        std::fprintf(stderr, "write_presets: %s\n", problem.c_str());
        return 1;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "write_presets: cannot write %s: check that its folder exists and may be written\n",
                     argv[1]);
        return 1;
    }
    const bool written = std::fwrite(script.data(), 1, script.size(), file) == script.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "write_presets: writing %s failed (is the disk full?)\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
