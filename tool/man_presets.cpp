// Writes the man page from its template, with the settings' options made from
// the settings table and the presets' section from the kit's table, so that
// the page never lists names, words or values of its own.
//
//   morvinta_man_presets TEMPLATE OUTPUT
//
// The template's line `.\" settings` becomes the settings' paragraphs of
// OPTIONS, and its line `.\" presets` the PRESETS section.
#include <cstdio>
#include <fstream>
#include <string>

#include "morvinta/kit/presets.h"
#include "morvinta/schema/settings_schema.h"

namespace {

constexpr const char* kSettingsMarker = ".\\\" settings";
constexpr const char* kPresetsMarker = ".\\\" presets";

// Dashes as troff wants them in an option's name.
std::string Dashed(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// One paragraph a row, as the tool offers it (options.cpp): a slider takes
// N, a switch is a flag, --no-KEY for one that is on by default.
std::string SettingsParagraphs() {
    namespace schema = morvinta::schema;
    std::string text;
    for (const schema::SettingRow& row : schema::kSettingTable) {
        if (row.kind == schema::SettingKind::Slider) {
            text += ".TP\n.BI " + Dashed(std::string("--") + row.key) + " \" N\"\n" + row.details + " (" +
                    std::to_string(row.minimum) + "\\-" + std::to_string(row.maximum) + ", default " +
                    std::to_string(row.byDefault) + ").\n";
        } else if (row.byDefault != 0) {
            text += ".TP\n.B " + Dashed(std::string("--no-") + row.key) + "\nTurns \\(lq" + row.label +
                    "\\(rq off; it is on by default. " + row.details + "\n";
        } else {
            text += ".TP\n.B " + Dashed(std::string("--") + row.key) + "\n" + row.details + "\n";
        }
    }
    return text;
}

std::string PresetsSection() {
    namespace kit = morvinta::kit;
    std::string text =
        ".SH PRESETS\n"
        ".B \\-\\-preset\n"
        ".I NAME\n"
        "sets the five settings at once, for a kind of picture; any of the five given\n"
        "as well overrides the preset's value (a threshold given alone still sets both).\n"
        "Each line gives the gradient threshold, the contrast threshold, the angle mask,\n"
        "the strength and the passes. The README shows how each preset was measured.\n";
    const kit::Settings defaults = kit::DefaultSettings();
    for (int32_t i = 0; i < kit::PresetCount(); ++i) {
        const kit::Preset& preset = *kit::PresetAt(i);
        const kit::Settings s = kit::ApplyPreset(preset, defaults);
        text += ".TP\n.B " + std::string(preset.name) + "\n" + std::to_string(s.thresholdA) + ", " +
                std::to_string(s.thresholdB) + ", " + std::to_string(s.angleMask) + ", " + std::to_string(s.strength) +
                ", " + std::to_string(s.passCount) + ": " + preset.summary + ".\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: morvinta_man_presets TEMPLATE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "morvinta_man_presets: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string page, line;
    int placed = 0;
    while (std::getline(in, line)) {
        if (line == kSettingsMarker) {
            page += SettingsParagraphs();
            ++placed;
        } else if (line == kPresetsMarker) {
            page += PresetsSection();
            ++placed;
        } else {
            page += line + "\n";
        }
    }
    if (placed != 2) {
        std::fprintf(stderr, "morvinta_man_presets: %s needs one line '%s' and one '%s'\n", argv[1], kSettingsMarker,
                     kPresetsMarker);
        return 1;
    }
    std::ofstream out(argv[2]);
    out << page;
    if (!out.flush()) {
        std::fprintf(stderr, "morvinta_man_presets: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
