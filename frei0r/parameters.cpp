/*
 * Ties the host's parameter indices to the filter's settings through one table and converts values
 * between the host's doubles and the filter's integers. Ranges and defaults come from the
 * descriptor, names and meanings from the table. A caller looks up an index's target first, then
 * picks the slider or checkbox conversion by its kind. The conversions keep no state; the one
 * thing built at run time is the explanation text.
 */
#include "parameters.h"

#include <cmath>
#include <cstdio>

#include "morvinta/filter_table.h"

namespace morvinta::frei0r {
namespace {

struct ParameterText {
    const char* name;
    ParameterTarget target;
    const char* meaning;
};

// The order is the plug-in's interface: hosts address parameters by index.
const ParameterText kParameters[kParameterCount] = {
    {"threshold-a", {ParameterKind::Slider, ThresholdA},
     "Gradient threshold of the edge test, in units of 16 luma steps"},
    {"threshold-b", {ParameterKind::Slider, ThresholdB},
     "Contrast threshold of the edge test, in units of 16 luma steps"},
    {"angle-mask", {ParameterKind::Slider, AngleMask},
     "Edges within this many degrees of horizontal or vertical are left alone; 0 turns the mask off"},
    {"strength", {ParameterKind::Slider, Strength}, "Weight of the four neighbours in the blend, out of 256"},
    {"passes", {ParameterKind::Slider, PassCount}, "Smoothing passes per frame"},
    {"show-edges", {ParameterKind::Checkbox, ShowEdges},
     "Show the pixels the edge test selects (white) instead of the smoothed picture"},
    {"link-thresholds", {ParameterKind::Checkbox, LinkThresholds},
     "While on, changing one threshold alone sets the other to the same value"},
};

// The explanations carry the ranges and defaults of the descriptor, so they
// are written once, on first use, into storage of their own.
struct Explanations {
    char text[kParameterCount][256];

    // Text longer than 255 characters is cut short by snprintf, still with its terminator.
    Explanations() {
        const FilterDescriptor& descriptor = *GetFilterTable();
        for (int i = 0; i < kParameterCount; ++i) {
            const ParameterText& parameter = kParameters[i];
            const int32_t index = parameter.target.index;
            if (parameter.target.kind == ParameterKind::Slider) {
                // The index counts within its own kind, so the kind must be tested before either
                // set of descriptor arrays is read.
                const int32_t minimum = descriptor.sliderMinimums[index];
                const int32_t maximum = descriptor.sliderMaximums[index];
                const int32_t fallback = descriptor.sliderDefaults[index];
                // A range of 0 to 256 with default 96 ends in "0 to 256, given as 0 to 1; default
                // 96 (0.375)".
                std::snprintf(text[i], sizeof text[i], "%s: %d to %d, given as 0 to 1; default %d (%.6g)",
                              parameter.meaning, minimum, maximum, fallback,
                              ParamFromSlider(fallback, minimum, maximum));
            } else {
                std::snprintf(text[i], sizeof text[i], "%s; default %s", parameter.meaning,
                              descriptor.checkDefaults[index] != 0 ? "on" : "off");
            }
        }
    }
};

}  // namespace

// Does not check the index: callers must rule out values outside the table first.
ParameterTarget TargetOf(int index) { return kParameters[index].target; }

// On false, info is left untouched.
bool DescribeParameter(int index, ParameterInfo& info) {
    if (index < 0 || index >= kParameterCount) return false;
    // A function-local static is built by one thread while others wait, and outlives the call, so
    // the pointer stored in info stays valid.
    static const Explanations explanations;
    info.name = kParameters[index].name;
    info.isBool = kParameters[index].target.kind == ParameterKind::Checkbox;
    info.explanation = explanations.text[index];
    return true;
}

// For example, 0.375 over 0 to 256 gives 96.
int32_t SliderFromParam(double value, int32_t minimum, int32_t maximum, int32_t fallback) {
    // NaN fails both comparisons of the clamp, so it would reach the integer cast, where its
    // result is undefined.
    if (std::isnan(value)) return fallback;
    const double clamped = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
    // std::round takes halves away from zero; the result lies within the range.
    return static_cast<int32_t>(std::round(minimum + clamped * (maximum - minimum)));
}

double ParamFromSlider(int32_t value, int32_t minimum, int32_t maximum) {
    // A range of one value would otherwise divide 0 by 0.
    if (maximum == minimum) return 0.0;
    return static_cast<double>(value - minimum) / static_cast<double>(maximum - minimum);
}

int32_t CheckboxFromParam(double value, int32_t fallback) {
    // NaN >= 0.5 is false, so without this test NaN would untick a box whose fallback is ticked.
    if (std::isnan(value)) return fallback;
    return value >= 0.5 ? 1 : 0;
}

}  // namespace morvinta::frei0r
