// Writes the man page from its template, with the presets' section made from
// the kit's table, so that the page never lists values of its own.
//
//   morvinta_man_presets TEMPLATE OUTPUT
//
// The template's line `.\" presets` becomes the PRESETS section.
#include <cstdio>
#include <fstream>
#include <string>

#include "morvinta/filter_table.h"
#include "morvinta/kit/presets.h"

namespace {

// Unescaped this reads `.\" presets`, a comment in man page markup.
constexpr const char* kMarker = ".\\\" presets";

// Builds the section as markup: a fixed introduction, then one .TP entry for each preset in the
// table's order. The introduction names the five values in the order they are joined below, so the
// two have to change together.
std::string Section() {
    namespace kit = morvinta::kit;
    const FilterDescriptor& descriptor = *GetFilterTable();
    std::string text =
        ".SH PRESETS\n"
        ".B \\-\\-preset\n"
        ".I NAME\n"
        "sets the five settings at once, for a kind of picture; any of the five given\n"
        "as well overrides the preset's value (a threshold given alone still sets both).\n"
        "Each line gives the gradient threshold, the contrast threshold, the angle mask,\n"
        "the strength and the passes. The README shows how each preset was measured.\n";
    const kit::Settings defaults = kit::DefaultSettings(descriptor);
    for (int32_t i = 0; i < kit::PresetCount(); ++i) {
        const kit::Preset& preset = *kit::PresetAt(i);
        // ParseCommandLine applies a preset to the same defaults, so the page shows the values the
        // option really sets.
        const kit::Settings s = kit::ApplyPreset(descriptor, preset, defaults);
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
    bool placed = false;
    while (std::getline(in, line)) {
        // The whole line has to match; a trailing blank keeps it from being recognised.
        if (line == kMarker) {
            page += Section();
            placed = true;
        } else {
            page += line + "\n";
        }
    }
    // Checked before the output is opened, so a template without the marker leaves an existing
    // page untouched.
    if (!placed) {
        std::fprintf(stderr, "morvinta_man_presets: %s has no line '%s' for the presets\n", argv[1], kMarker);
        return 1;
    }
    std::ofstream out(argv[2]);
    out << page;
    // A failed open and a failed write both leave the stream in a failed state, so this one test
    // after the flush catches either.
    if (!out.flush()) {
        std::fprintf(stderr, "morvinta_man_presets: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
