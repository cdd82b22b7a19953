/*
 * Looks a preset up by index on each call and turns a null lookup into an empty string or null
 * pointer.
 */
#include "presets.h"

#include "morvinta/filter_table.h"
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
    static int32_t values[SliderCount];
    const kit::Preset* p = kit::PresetAt(preset);
    if (p == nullptr) return nullptr;
    const FilterDescriptor& descriptor = *GetFilterTable();
    // The preset is applied over the descriptor's defaults; only the sliders are copied out below,
    // so the checkbox values of the result are dropped.
    const kit::Settings s = kit::ApplyPreset(descriptor, *p, kit::DefaultSettings(descriptor));
    for (int32_t slider = 0; slider < SliderCount; ++slider) values[slider] = kit::SliderValue(s, slider);
    return values;
}

}  // namespace morvinta::web
