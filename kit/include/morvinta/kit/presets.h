// Named sets of the slider values, for users who know what their
// pictures are rather than what the thresholds do: the one table every host
// of ours offers (the tool's --preset, the GStreamer element's presets, the
// tuner's selector, the library). The values were chosen with the quality
// benchmark (bench/quality/, docs/quality.md), which measures each of them.
//
// A preset sets the sliders only (the method among them); the checkboxes
// keep their values.
#ifndef MORVINTA_KIT_PRESETS_H
#define MORVINTA_KIT_PRESETS_H

#include <cstdint>

#include "morvinta/kit/settings.h"

namespace morvinta::kit {

struct Preset {
    const char* name;     // lower case, one word: "balanced"
    const char* summary;  // what pictures it is for, in a few words for a user (under 40 letters)
    // False for the preset that stands for the filter's own defaults, whose
    // values the settings table gives; the five numbers below are then unused.
    bool ownValues;
    int32_t thresholdA;
    int32_t thresholdB;
    int32_t angleMask;
    int32_t strength;
    int32_t passCount;
    // The method and the reconstruction's settings; the smoothing presets
    // hold the table's defaults for these.
    int32_t method;
    int32_t edgeThreshold;
    int32_t reach;
    int32_t detail;
};

// The presets in the order hosts list them, "default" first.
int32_t PresetCount();
// Null outside 0 to PresetCount() - 1.
const Preset* PresetAt(int32_t index);
// The preset of exactly this name, or null (also for a null name).
const Preset* FindPreset(const char* name);

// `settings` with the preset's slider values written over it, the
// table's defaults for "default"; the switches stay as they were.
Settings ApplyPreset(const Preset& preset, Settings settings);

// The preset whose values the settings' sliders hold, or null; the
// first in the table's order when two hold the same values.
const Preset* MatchingPreset(const Settings& settings);

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_PRESETS_H
