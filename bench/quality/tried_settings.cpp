#include "tried_settings.h"

#include <cstdlib>
#include <vector>

#include "morvinta/schema/settings_schema.h"

namespace morvinta::quality {
namespace {

// The sliders of the settings table, in the order --try takes them.
std::vector<const schema::SettingRow*> Sliders() {
    std::vector<const schema::SettingRow*> sliders;
    for (const schema::SettingRow& row : schema::kSettingTable) {
        // The smoothing's five: the Windows host's sliders.
        if (row.hostControl == schema::HostControl::Slider) sliders.push_back(&row);
    }
    return sliders;
}

// "threshold a" for the key "threshold-a", as the usage message names it.
std::string Spoken(const char* key) {
    std::string name = key;
    for (char& c : name) c = c == '-' ? ' ' : c;
    return name;
}

}  // namespace

bool ParseTried(const char* text, kit::Settings& settings) {
    kit::Settings parsed = kit::DefaultSettings();
    const char* at = text;
    for (const schema::SettingRow* row : Sliders()) {
        // The table's ranges, so that --try takes what the tool takes.
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        if (end == at || value < row->minimum || value > row->maximum) return false;
        kit::SetSettingValue(parsed, row->id, static_cast<int32_t>(value));
        at = end;
    }
    while (*at == ' ') ++at;
    if (*at != '\0') return false;
    settings = parsed;
    return true;
}

std::string TriedRanges() {
    const std::vector<const schema::SettingRow*> sliders = Sliders();
    std::string text;
    for (size_t i = 0; i < sliders.size(); ++i) {
        text += std::string(i == 0 ? "" : i + 1 < sliders.size() ? ", " : " and ") + Spoken(sliders[i]->key) + " (" +
                std::to_string(sliders[i]->minimum) + " to " + std::to_string(sliders[i]->maximum) + ")";
    }
    return text;
}

}  // namespace morvinta::quality
