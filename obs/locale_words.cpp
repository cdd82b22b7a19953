// Writes the module's data/locale/en-US.ini from the library's table, so that
// OBS's panel shows the same labels, units and words as every other host;
// a translation is a file of the same keys beside it (obs/data/locale/).
#include <morvinta/morvinta.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// OBS's locale files hold one KEY="text" a line: a quote inside becomes '.
std::string Quoted(const char* text) {
    std::string s = "\"";
    for (const char* c = text; *c != '\0'; ++c) s += (*c == '"' ? '\'' : (*c == '\n' ? ' ' : *c));
    return s + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvinta_obs_locale OUT.ini\n");
        return 2;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "Morvinta=\"Morvinta edge smoothing\"\n");
    std::fprintf(out, "Description=\"Smooths the hard, aliased edges of a source's picture\"\n");
    std::fprintf(out, "Preset=\"Preset\"\n");
    std::fprintf(out,
                 "Preset.Details=\"Sets the method and the sliders for a kind of picture; the check boxes keep "
                 "theirs.\"\n");
    for (int i = 0; i < morvinta_preset_count(); ++i) {
        const std::string shown = std::string(morvinta_preset_name(i)) + ": " + morvinta_preset_summary(i);
        std::fprintf(out, "Preset.%s=%s\n", morvinta_preset_name(i), Quoted(shown.c_str()).c_str());
    }
    std::fprintf(out, "Preset.custom=\"custom: values of one's own\"\n");
    for (int i = 0; i < morvinta_setting_count(); ++i) {
        morvinta_setting_info info{};
        info.version = MORVINTA_API_VERSION;
        if (morvinta_setting_describe(i, &info) != MORVINTA_OK) continue;
        std::fprintf(out, "%s.Label=%s\n", info.key, Quoted(info.label).c_str());
        if (info.unit[0] != '\0') std::fprintf(out, "%s.Unit=%s\n", info.key, Quoted(info.unit).c_str());
        std::fprintf(out, "%s.Details=%s\n", info.key, Quoted(info.details).c_str());
        // A named value's word, as its list shows it: "method.reconstruct".
        for (const char* word = info.choices; word != nullptr;) {
            const char* end = std::strchr(word, '|');
            const std::string shown = end != nullptr ? std::string(word, end) : std::string(word);
            std::fprintf(out, "%s.%s=%s\n", info.key, shown.c_str(), Quoted(shown.c_str()).c_str());
            word = end != nullptr ? end + 1 : nullptr;
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
