#include "morvinta/kit/presets.h"

#include <cstring>

namespace morvinta::kit {
namespace {

// Chosen with the quality benchmark on its first seed and checked on its
// second; docs/quality.md has the figures. Change a value only together with
// a new run of scripts/quality.sh.
constexpr Preset kPresets[] = {
    {"default", "the filter's own settings", false, 0, 0, 0, 0, 0},
    {"balanced", "mixed or unknown pictures", true, 8, 28, 0, 64, 2},
    {"lines", "line art and cel animation", true, 48, 8, 5, 32, 7},
    {"thin", "text, thin lines and technical drawings", true, 0, 184, 0, 48, 4},
    {"pixel", "pixel art scaled up by repeating pixels", true, 64, 8, 0, 184, 6},
    {"photo", "photos and film with a few hard edges", true, 8, 144, 6, 112, 6},
};

constexpr int32_t kPresetCount = static_cast<int32_t>(sizeof kPresets / sizeof kPresets[0]);

}  // namespace

int32_t PresetCount() { return kPresetCount; }

const Preset* PresetAt(int32_t index) { return index >= 0 && index < kPresetCount ? &kPresets[index] : nullptr; }

const Preset* FindPreset(const char* name) {
    if (name == nullptr) return nullptr;
    for (const Preset& preset : kPresets) {
        if (std::strcmp(preset.name, name) == 0) return &preset;
    }
    return nullptr;
}

Settings ApplyPreset(const Preset& preset, Settings settings) {
    if (!preset.ownValues) {
        const Settings defaults = DefaultSettings();
        for (const schema::SettingRow& row : schema::kSettingTable) {
            if (row.kind == schema::SettingKind::Slider) SetSettingValue(settings, row.id, SettingValue(defaults, row.id));
        }
        return settings;
    }
    settings.thresholdA = preset.thresholdA;
    settings.thresholdB = preset.thresholdB;
    settings.angleMask = preset.angleMask;
    settings.strength = preset.strength;
    settings.passCount = preset.passCount;
    return settings;
}

const Preset* MatchingPreset(const Settings& settings) {
    for (const Preset& preset : kPresets) {
        const Settings values = ApplyPreset(preset, settings);
        bool same = true;
        for (const schema::SettingRow& row : schema::kSettingTable) {
            same = same && SettingValue(values, row.id) == SettingValue(settings, row.id);
        }
        if (same) return &preset;
    }
    return nullptr;
}

}  // namespace morvinta::kit
