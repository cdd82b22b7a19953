// The whole files of the hosts that only list the settings.
#include <cctype>
#include <string>
#include <vector>

#include "formats.h"
#include "link_sequences.h"
#include "text.h"

namespace morvinta::schema::generate {
namespace {

// "Smooth": a word with its first letter capitalised.
std::string Capitalised(std::string word) {
    if (!word.empty()) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return word;
}

const char* KindName(const SettingRow& row) { return row.kind == SettingKind::Slider ? "slider" : "switch"; }

// A named slider's words as a JSON list ("smooth|reconstruct" as
// ["smooth", "reconstruct"]), null for a number.
std::string ChoicesJson(const SettingRow& row) {
    if (row.choices == nullptr) return "null";
    std::string list = "[";
    for (const std::string& word : ChoiceWords(row)) list += (list.size() > 1 ? ", " : "") + DoubleQuoted(word.c_str());
    return list + "]";
}

}  // namespace

std::string TableJson() {
    std::string json = "{\n  \"settings\": [\n";
    for (const SettingRow& row : kSettingTable) {
        json += "    {\"id\": " + std::to_string(static_cast<int32_t>(row.id)) + ", \"key\": " + DoubleQuoted(row.key) +
                ", \"cName\": " + DoubleQuoted(row.cName) + ", \"kind\": \"" + KindName(row) +
                "\", \"minimum\": " + std::to_string(row.minimum) + ", \"maximum\": " + std::to_string(row.maximum) +
                ", \"default\": " + std::to_string(row.byDefault) + ", \"choices\": " + ChoicesJson(row) +
                ",\n     \"label\": " + DoubleQuoted(row.label) +
                ", \"unit\": " + DoubleQuoted(row.unit) + ", \"labelWithUnit\": " + DoubleQuoted(LabelAndUnit(row).c_str()) +
                ",\n     \"description\": " + DoubleQuoted(row.description) + ",\n     \"details\": " +
                DoubleQuoted(row.details) + "}";
        json += static_cast<int32_t>(row.id) + 1 < kSettingCount ? ",\n" : "\n";
    }
    // The link's table of sequences, which the hosts' tests outside C++ run
    // through their doors too: handed and used as [A, B].
    json += "  ],\n  \"linkSequences\": [\n";
    const auto pair = [](ThresholdPair p) { return "[" + std::to_string(p.a) + ", " + std::to_string(p.b) + "]"; };
    bool firstSequence = true;
    for (const LinkSequence& sequence : kLinkSequences) {
        json += std::string(firstSequence ? "" : ",\n") + "    {\"name\": " + DoubleQuoted(sequence.name) + ", \"steps\": [";
        firstSequence = false;
        for (int32_t s = 0; s < sequence.steps; ++s) {
            const LinkStep& step = sequence.step[s];
            json += std::string(s == 0 ? "" : ", ") + "{\"handed\": " + pair(step.handed) +
                    ", \"linked\": " + (step.linked ? "true" : "false") + ", \"used\": " + pair(step.used) + "}";
        }
        json += "]}";
    }
    return json + "\n  ]\n}\n";
}

std::string TunerSettingsScript() {
    std::string script =
        "// The settings in the filter's own order, written by the build from the\n"
        "// settings table (schema/generate): edit the table, not this file. The\n"
        "// ranges and defaults come from the module itself. hostLabel is the\n"
        "// Windows host's label, as its Shift-JIS bytes (none for a setting it does\n"
        "// not carry); choices the words of a named slider, value 0 the first.\n"
        "\n"
        "const MORVINTA_SETTINGS = Object.freeze([\n";
    for (const SettingRow& row : kSettingTable) {
        script += "  { key: " + JsQuoted(CamelName(row).c_str()) + ", option: " + JsQuoted(row.key) + ", kind: " +
                  (row.kind == SettingKind::Slider ? "'slider'" : "'checkbox'") + ", name: " + JsQuoted(row.label) +
                  ", unit: " + JsQuoted(row.unit) + ",\n    description: " + JsQuoted(row.description) +
                  (row.choices != nullptr ? std::string(", choices: ") + JsQuoted(row.choices) + ".split('|')" : "") +
                  ",\n    hostLabel: [";
        for (const char* c = row.hostLabel; *c != '\0'; ++c) {
            script += (c == row.hostLabel ? "" : ", ") + std::to_string(static_cast<unsigned char>(*c));
        }
        script += "] },\n";
    }
    return script + "]);\n";
}

std::string GeglSettingWords() {
    std::string header =
        "/* The settings' labels, descriptions, ranges and defaults, as the GEGL\n"
        "   operation's properties and the GIMP plug-in's dialog show them. Written\n"
        "   by the build from the settings table (schema/generate): edit the table,\n"
        "   not this file. */\n"
        "#ifndef MORVINTA_GEGL_SETTING_WORDS_H\n"
        "#define MORVINTA_GEGL_SETTING_WORDS_H\n";
    for (const SettingRow& row : kSettingTable) {
        const std::string name = UpperName(row);
        header += "\n#define MORVINTA_LABEL_" + name + " " + DoubleQuoted(LabelAndUnit(row).c_str()) + "\n";
        header += "#define MORVINTA_ABOUT_" + name + " " + DoubleQuoted(row.details) + "\n";
        header += "#define MORVINTA_MINIMUM_" + name + " " + std::to_string(row.minimum) + "\n";
        header += "#define MORVINTA_MAXIMUM_" + name + " " + std::to_string(row.maximum) + "\n";
        header += "#define MORVINTA_DEFAULT_" + name + " " + std::to_string(row.byDefault) + "\n";
    }
    // Every property in the table's order, for the operation's property list:
    // GEGL expands it once for each of its passes over the list.
    header += "\n#define MORVINTA_GEGL_PROPERTIES";
    for (const SettingRow& row : kSettingTable) {
        const std::string name = UpperName(row);
        if (row.choices != nullptr) {
            // A named slider is an enum of its words, value 0 the first, each
            // its own nick (method=reconstruct on the gegl command line).
            const std::string type = "MorvintaSmoothEdges" + Capitalised(CamelName(row));
            const std::string lower = "morvinta_smooth_edges_" + std::string(row.cName);
            header += " \\\n    enum_start(" + lower + ")";
            for (const std::string& word : ChoiceWords(row)) {
                std::string constant = "MORVINTA_SMOOTH_EDGES_" + name + "_";
                for (char c : word) {
                    const auto u = static_cast<unsigned char>(c);
                    constant += std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
                }
                header += " enum_value(" + constant + ", " + DoubleQuoted(word.c_str()) + ", " +
                          DoubleQuoted(Capitalised(word).c_str()) + ")";
            }
            header += " enum_end(" + type + ")";
            header += " \\\n    property_enum(" + std::string(row.cName) + ", MORVINTA_LABEL_" + name + ", " + type +
                      ", " + lower + ", MORVINTA_DEFAULT_" + name + ") description(MORVINTA_ABOUT_" + name + ")";
        } else if (row.kind == SettingKind::Slider) {
            header += " \\\n    property_int(" + std::string(row.cName) + ", MORVINTA_LABEL_" + name +
                      ", MORVINTA_DEFAULT_" + name + ") description(MORVINTA_ABOUT_" + name +
                      ") value_range(MORVINTA_MINIMUM_" + name + ", MORVINTA_MAXIMUM_" + name + ")";
        } else {
            header += " \\\n    property_boolean(" + std::string(row.cName) + ", MORVINTA_LABEL_" + name +
                      ", MORVINTA_DEFAULT_" + name + ") description(MORVINTA_ABOUT_" + name + ")";
        }
    }
    // Lists in the table's order, to index by setting, for a host that
    // builds its controls by walking the settings: each one's one-line
    // description (as the GIMP procedure words its arguments), its label and
    // its paragraph (as the GIMP dialog shows them), and the words of a
    // named slider ("smooth|reconstruct", value 0 the first), NULL for a number.
    const auto list = [&header](const char* name, auto item) {
        header += std::string("\n\n#define ") + name;
        for (const SettingRow& row : kSettingTable) {
            header += " \\\n    " + item(row) + (static_cast<int32_t>(row.id) + 1 < kSettingCount ? "," : "");
        }
    };
    list("MORVINTA_DESCRIPTIONS", [](const SettingRow& row) { return DoubleQuoted(row.description); });
    list("MORVINTA_LABELS", [](const SettingRow& row) { return "MORVINTA_LABEL_" + UpperName(row); });
    list("MORVINTA_ABOUTS", [](const SettingRow& row) { return "MORVINTA_ABOUT_" + UpperName(row); });
    list("MORVINTA_CHOICES", [](const SettingRow& row) {
        return row.choices != nullptr ? DoubleQuoted(row.choices) : std::string("NULL");
    });
    header += "\n\n#define MORVINTA_WORDS_SETTING_COUNT " + std::to_string(kSettingCount);
    return header + "\n\n#endif /* MORVINTA_GEGL_SETTING_WORDS_H */\n";
}

}  // namespace morvinta::schema::generate
