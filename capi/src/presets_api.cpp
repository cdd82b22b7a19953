// The named presets, straight from the kit's table, so that the library
// offers exactly the tool's --preset values and names.
#include <cstddef>

#include "morvinta/kit/presets.h"
#include "morvinta/kit/settings.h"
#include "morvinta/morvinta.h"
#include "presets_api.h"

namespace morvinta::capi {
namespace {

// Words for MORVINTA_ERROR_UNKNOWN_PRESET ending in the table's names, built
// once into a fixed buffer: nothing to allocate, so nothing to throw.
struct UnknownPresetWords {
    char text[384] = {};

    UnknownPresetWords() {
        size_t length = 0;
        auto append = [&](const char* part) {
            for (; *part != '\0' && length + 1 < sizeof text; ++part) text[length++] = *part;
        };
        append("no preset has that name: give one of ");
        const int32_t count = kit::PresetCount();
        for (int32_t i = 0; i < count; ++i) {
            if (i > 0) append(i + 1 == count ? " or " : ", ");
            append(kit::PresetAt(i)->name);
        }
        append(" (lower case; morvinta_preset_name lists them)");
    }
};

}  // namespace

const char* UnknownPresetText() noexcept {
    static const UnknownPresetWords words;
    return words.text;
}

}  // namespace morvinta::capi

namespace kit = morvinta::kit;

extern "C" {

int morvinta_settings_preset(morvinta_settings* settings, const char* name) {
    if (settings == nullptr || name == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    const kit::Preset* preset = kit::FindPreset(name);
    if (preset == nullptr) return MORVINTA_ERROR_UNKNOWN_PRESET;
    const kit::Settings values =
        kit::ApplyPreset(*preset, kit::DefaultSettings());
    settings->threshold_a = values.thresholdA;
    settings->threshold_b = values.thresholdB;
    settings->angle_mask = values.angleMask;
    settings->strength = values.strength;
    settings->passes = values.passCount;
    return MORVINTA_OK;
}

int morvinta_preset_count(void) { return kit::PresetCount(); }

const char* morvinta_preset_name(int index) {
    const kit::Preset* preset = kit::PresetAt(index);
    return preset != nullptr ? preset->name : nullptr;
}

const char* morvinta_preset_summary(int index) {
    const kit::Preset* preset = kit::PresetAt(index);
    return preset != nullptr ? preset->summary : nullptr;
}

}  // extern "C"
