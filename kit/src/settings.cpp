/*
 * Gives slider and check values access by number, so that other code can loop over them instead of
 * naming fields. The filter's descriptor supplies ranges and defaults through RangeOfSlider, on
 * which DefaultSettings and ClampSettings are built. Nothing here keeps state: each result depends
 * on the arguments and the descriptor's tables alone. The setters store what they are given
 * without a range check, so limiting a value is a separate step through ClampSettings.
 */
#include "morvinta/kit/settings.h"

namespace morvinta::kit {

namespace {

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

Settings DefaultSettings(const FilterDescriptor& descriptor) {
    Settings settings{};
    for (int32_t slider = 0; slider < SliderCount; ++slider) {
        SetSliderValue(settings, slider, RangeOfSlider(descriptor, slider).byDefault);
    }
    // Without a table of check defaults, the checks keep what Settings{} gave them.
    if (descriptor.checkDefaults != nullptr) {
        for (int32_t check = 0; check < CheckCount; ++check) {
            SetCheckValue(settings, check, descriptor.checkDefaults[check]);
        }
    }
    return settings;
}

// A table the descriptor leaves null counts as zeros, and so does a slider number out of bounds.
// With both limit tables null the range is 0 to 0, and ClampSettings then sets that slider to 0.
SliderRange RangeOfSlider(const FilterDescriptor& descriptor, int32_t slider) {
    SliderRange range{0, 0, 0};
    if (slider < 0 || slider >= SliderCount) return range;
    if (descriptor.sliderMinimums != nullptr) range.minimum = descriptor.sliderMinimums[slider];
    if (descriptor.sliderMaximums != nullptr) range.maximum = descriptor.sliderMaximums[slider];
    if (descriptor.sliderDefaults != nullptr) range.byDefault = descriptor.sliderDefaults[slider];
    return range;
}

Settings ClampSettings(const FilterDescriptor& descriptor, Settings settings) {
    for (int32_t slider = 0; slider < SliderCount; ++slider) {
        const SliderRange range = RangeOfSlider(descriptor, slider);
        SetSliderValue(settings, slider, Clamp(SliderValue(settings, slider), range.minimum, range.maximum));
    }
    return settings;
}

int32_t SliderValue(const Settings& settings, int32_t slider) {
    switch (slider) {
        case ThresholdA:
            return settings.thresholdA;
        case ThresholdB:
            return settings.thresholdB;
        case AngleMask:
            return settings.angleMask;
        case Strength:
            return settings.strength;
        case PassCount:
            return settings.passCount;
        default:
            return 0;
    }
}

// An unknown slider number is ignored here and reads as 0 in SliderValue. A new slider needs a
// case in both switches, or loops over SliderCount would silently drop its value.
void SetSliderValue(Settings& settings, int32_t slider, int32_t value) {
    switch (slider) {
        case ThresholdA:
            settings.thresholdA = value;
            break;
        case ThresholdB:
            settings.thresholdB = value;
            break;
        case AngleMask:
            settings.angleMask = value;
            break;
        case Strength:
            settings.strength = value;
            break;
        case PassCount:
            settings.passCount = value;
            break;
        default:
            break;
    }
}

int32_t CheckValue(const Settings& settings, int32_t check) {
    if (check == ShowEdges) return settings.showEdges ? 1 : 0;
    if (check == LinkThresholds) return settings.linkThresholds ? 1 : 0;
    return 0;
}

// Any nonzero value switches a check on, and CheckValue reads it back as 1, so storing 5 returns
// 1.
void SetCheckValue(Settings& settings, int32_t check, int32_t value) {
    if (check == ShowEdges) settings.showEdges = value != 0;
    if (check == LinkThresholds) settings.linkThresholds = value != 0;
}

// The edge preview needs one row whatever the pass count: 7 passes give 7 rows, but 1 with
// showEdges set. A negative count gives 0, which keeps StripBufferRows from going below the
// strip's own height.
int32_t HaloRows(const Settings& settings) {
    if (settings.showEdges) return 1;
    return settings.passCount > 0 ? settings.passCount : 0;
}

// Names the threshold that was given without the other; both or neither is None.
LoneThreshold LoneThresholdOf(bool givenA, bool givenB) {
    if (givenA == givenB) return LoneThreshold::None;
    return givenA ? LoneThreshold::A : LoneThreshold::B;
}

}  // namespace morvinta::kit
