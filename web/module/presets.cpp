/*
 * Looks presets up by index in the kit's table and hands their texts and slider values to the
 * page, with "" or null where the kit has no such preset.
 */
#include "presets.h"

#include "morvinta/kit/presets.h"

namespace morvinta::web {

int32_t PresetCount() { return kit::PresetCount(); }

const char* PresetName(int32_t preset) {
    const kit::Preset* p = kit::PresetAt(preset);
    return p != nullptr ? p->name : "";
}

const char* PresetSummary(int32_t preset) {
    const kit::Preset* p = kit::PresetAt(preset);
    return p != nullptr ? p->summary : "";
}

const int32_t* PresetValues(int32_t preset) {
    // The sliders, which lead the settings table.
    static int32_t values[schema::kSettingCount];
    // The array is shared by all calls, so the next one overwrites what an earlier pointer shows.
    const kit::Preset* p = kit::PresetAt(preset);
    if (p == nullptr) return nullptr;
    const kit::Settings s = kit::ApplyPreset(*p, kit::DefaultSettings());
    for (const schema::SettingRow& row : schema::kSettingTable) {
        // Placed by setting id, not by row order.
        if (row.kind == schema::SettingKind::Slider) values[static_cast<int32_t>(row.id)] = kit::SettingValue(s, row.id);
    }
    return values;
}

}  // namespace morvinta::web
