// The filter's settings as OBS keeps them: one obs_data key a setting of the
// library's table (its key, "threshold-a"), and "preset"; their defaults,
// the properties OBS shows, and the settling of what a user set into what
// the filter uses (the presets and the threshold link).
#pragma once

#include <morvinta/morvinta.h>
#include <obs.h>

#include <mutex>
#include <string>

namespace morvinta::obs {

constexpr const char* kPresetKey = "preset";
constexpr const char* kCustomPreset = "custom";

// The settings' defaults, from the library's table; "preset" is "default".
void SetDefaults(obs_data_t* data);

// What a host of the filter keeps between updates: the link that carries a
// threshold set alone to the other, the preset last seen, and the
// thresholds last used, which the panel's sliders show.
struct Settler {
    morvinta_link* link = nullptr;
    std::string preset;
    std::mutex shownLock;  // the panel reads them from the UI thread
    int shownA = -1, shownB = -1;
};

// The properties: a slider or a check box per setting, with the table's
// label (or its translation), range and words, and the presets' list. With
// a settler (a filter's properties, not the type's), a threshold moved alone
// in the panel moves the other's slider too while the link is on.
obs_properties_t* MakeProperties(Settler* settler);

// The settings to filter with, from those OBS holds: a preset newly chosen
// sets its values (all but the switches); with the link on, a threshold
// moved alone carries the other, which is written back so that the panel
// and the saved scene show what is used; "preset" is written back as the
// preset the values match, or "custom". The result's link_thresholds is 0 (settled here).
morvinta_settings Settle(Settler& settler, obs_data_t* data);

// A string of the module's locale, or `fallback` where it has none.
const char* Text(const char* key, const char* fallback);

}  // namespace morvinta::obs
