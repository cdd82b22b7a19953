/*
 * Reads five slider values from one string and words their ranges for the user. Both functions
 * walk the sliders in index order and take each range from the filter's descriptor, so the message
 * and the check agree.
 */
#include "tried_settings.h"

#include <cstdlib>

#include "morvinta/filter_table.h"

namespace morvinta::quality {
namespace {

// The sliders in the order --try takes them, named for the usage message.
const char* const kSliderNames[SliderCount] = {"threshold a", "threshold b", "angle mask", "strength", "passes"};

}  // namespace

bool ParseTried(const char* text, kit::Settings& settings) {
    const FilterDescriptor& descriptor = *GetFilterTable();
    kit::Settings parsed = kit::DefaultSettings(descriptor);
    const char* at = text;
    for (int32_t slider = 0; slider < SliderCount; ++slider) {
        // The filter's own ranges, so that --try takes what the tool takes.
        const kit::SliderRange range = kit::RangeOfSlider(descriptor, slider);
        char* end = nullptr;
        // strtol skips leading blanks and stops at the first character it cannot use. In "96,96"
        // the second read starts at the comma, converts nothing and is refused. The range is
        // checked on the long, before the value is narrowed.
        const long value = std::strtol(at, &end, 10);
        if (end == at || value < range.minimum || value > range.maximum) return false;
        kit::SetSliderValue(parsed, slider, static_cast<int32_t>(value));
        at = end;
    }
    while (*at == ' ') ++at;
    if (*at != '\0') return false;
    settings = parsed;
    return true;
}

std::string TriedRanges() {
    const FilterDescriptor& descriptor = *GetFilterTable();
    std::string text;
    for (int32_t slider = 0; slider < SliderCount; ++slider) {
        const kit::SliderRange range = kit::RangeOfSlider(descriptor, slider);
        // Nothing goes before the first name, " and " before the last, a comma before the others.
        text += std::string(slider == 0 ? "" : slider + 1 < SliderCount ? ", " : " and ") + kSliderNames[slider] +
                " (" + std::to_string(range.minimum) + " to " + std::to_string(range.maximum) + ")";
    }
    return text;
}

}  // namespace morvinta::quality
