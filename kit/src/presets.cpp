/*
 * Holds a fixed table of named presets and moves between them and a Settings value in both
 * directions. Callers list presets by index or look one up by name, then ApplyPreset writes its
 * values over a copy of their settings. MatchingPreset goes the other way by applying each preset
 * in turn and checking whether anything changed. The table is constant, so the pointers handed out
 * stay valid and are not for the caller to free.
 */
#include "morvinta/kit/presets.h"

#include <cstring>

namespace morvinta::kit {
namespace {

using schema::Setting;
using schema::SettingId;

// These two fill the presets' method values, which Reconstructs compares with
// engine::Method::Reconstruct, so they must stay in step with that enum.
constexpr int32_t kSmooth = 0;
constexpr int32_t kReconstruct = 1;
// Taken from the settings table, so a preset that uses one of these three follows along when the
// table's default changes.
constexpr int32_t kEdge = Setting(SettingId::EdgeThreshold).byDefault;
constexpr int32_t kReach = Setting(SettingId::Reach).byDefault;
constexpr int32_t kDetail = Setting(SettingId::Detail).byDefault;

// The smoothing presets were chosen with the quality benchmark's drawn scenes
// on their first seed and checked on the second (docs/quality.md); the
// reconstruction's on the choose half of the real material, and reported on
// its other half (docs/quality-real.md). Change a value only together with a
// new run of scripts/quality.sh.
constexpr Preset kPresets[] = {
    {"default", "the filter's own settings", false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"balanced", "scenes drawn for the benchmark", true, 8, 28, 0, 64, 2, kSmooth, kEdge, kReach, kDetail},
    {"lines", "line art and cel animation", true, 48, 8, 5, 32, 7, kSmooth, kEdge, kReach, kDetail},
    {"thin", "text, thin lines and technical drawings", true, 0, 184, 0, 48, 4, kSmooth, kEdge, kReach, kDetail},
    {"pixel", "pixel art scaled up by repeating pixels", true, 64, 8, 0, 184, 6, kSmooth, kEdge, kReach, kDetail},
    {"photo", "photos and film with a few hard edges", true, 8, 144, 6, 112, 6, kSmooth, kEdge, kReach, kDetail},
    // The reconstruction, its smoothing settings the table's defaults.
    {"drawing", "drawings, cartoons and clip art", true, 96, 96, 8, 128, 1, kReconstruct, 60, kReach, kDetail},
    {"film", "photos and film; safe on clean ones", true, 96, 96, 8, 128, 1, kReconstruct, 100, kReach, kDetail},
    {"mixed", "mixed or unknown pictures; safe", true, 96, 96, 8, 128, 1, kReconstruct, kEdge, kReach, kDetail},
};
// The reconstruction presets spell these defaults out as plain numbers. If the table's defaults
// change, the build stops here until the rows are brought into line.
static_assert(Setting(SettingId::ThresholdA).byDefault == 96 && Setting(SettingId::ThresholdB).byDefault == 96 &&
                  Setting(SettingId::AngleMask).byDefault == 8 && Setting(SettingId::Strength).byDefault == 128 &&
                  Setting(SettingId::Passes).byDefault == 1,
              "the reconstruction presets hold the smoothing's defaults");

constexpr int32_t kPresetCount = static_cast<int32_t>(sizeof kPresets / sizeof kPresets[0]);

}  // namespace

int32_t PresetCount() { return kPresetCount; }

// An index outside 0 to PresetCount() - 1, negative ones included, gives null.
const Preset* PresetAt(int32_t index) { return index >= 0 && index < kPresetCount ? &kPresets[index] : nullptr; }

// The name must match exactly, case included; a null or unknown name gives null.
const Preset* FindPreset(const char* name) {
    if (name == nullptr) return nullptr;
    for (const Preset& preset : kPresets) {
        if (std::strcmp(preset.name, name) == 0) return &preset;
    }
    return nullptr;
}

// Works on its own copy, so the caller's settings stay as they were. A preset with its own values
// leaves showEdges and linkThresholds alone.
Settings ApplyPreset(const Preset& preset, Settings settings) {
    if (!preset.ownValues) {
        const Settings defaults = DefaultSettings();
        // Without values of its own, the preset puts the slider rows back to their defaults and
        // keeps the caller's values for rows of other kinds.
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
    settings.method = preset.method;
    settings.edgeThreshold = preset.edgeThreshold;
    settings.reach = preset.reach;
    settings.detail = preset.detail;
    return settings;
}

// Settings that a preset doesn't touch compare equal by themselves, so turning on showEdges
// doesn't stop "balanced" from matching, while changing its strength does. If two presets would
// both match, the earlier in the table wins; null means none does.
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
