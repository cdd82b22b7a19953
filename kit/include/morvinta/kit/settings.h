// The filter's seven settings as one record, for every host of ours: the
// ranges and defaults come from the filter's descriptor, and the threshold
// link is always left to the filter's own setting-changed callback.
#ifndef MORVINTA_KIT_SETTINGS_H
#define MORVINTA_KIT_SETTINGS_H

#include <cstdint>

#include "morvinta/host.h"

namespace morvinta::kit {

// The values a host keeps for the filter: five sliders and two checkboxes.
struct Settings {
    int32_t thresholdA;
    int32_t thresholdB;
    int32_t angleMask;
    int32_t strength;
    int32_t passCount;
    bool showEdges;
    bool linkThresholds;
};

// One slider's range and default, as the descriptor gives them.
struct SliderRange {
    int32_t minimum;
    int32_t maximum;
    int32_t byDefault;
};

// The descriptor's defaults for all seven values; a descriptor without
// default arrays gives zeros (and both checkboxes off).
Settings DefaultSettings(const FilterDescriptor& descriptor);

// Slider `slider` (a SliderIndex) of the descriptor; all zero for a
// descriptor without range arrays or an index out of range.
SliderRange RangeOfSlider(const FilterDescriptor& descriptor, int32_t slider);

// Every slider brought into the descriptor's range. The filter trusts its
// host to keep them there (the angle mask indexes a table), so a host that
// takes values from outside clamps them first.
Settings ClampSettings(const FilterDescriptor& descriptor, Settings settings);

// A value by the host's index (SliderIndex, CheckIndex); out of range
// indices read 0 and write nothing. Checkboxes read 1 when ticked.
int32_t SliderValue(const Settings& settings, int32_t slider);
void SetSliderValue(Settings& settings, int32_t slider, int32_t value);
int32_t CheckValue(const Settings& settings, int32_t check);
void SetCheckValue(Settings& settings, int32_t check, int32_t value);

// The rows above and below a strip that one frame's filtering reads: one per
// smoothing pass, or one for the edge preview. 0 when there are no passes.
int32_t HaloRows(const Settings& settings);

// Which threshold a user gave on its own, as a command line or a page does:
// a lone threshold is moved as if its slider were dragged, so that the ticked
// link carries it to the other one.
enum class LoneThreshold : int32_t {
    None = 0,  // both or neither given: each keeps the value in the record
    A = 1,
    B = 2,
};

// LoneThreshold for which of the two were given.
LoneThreshold LoneThresholdOf(bool givenA, bool givenB);

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_SETTINGS_H
