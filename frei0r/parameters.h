// The plug-in's seven parameters: what a frei0r host is told about each, and
// how the host's 0-to-1 values map onto the filter's integer settings.
#ifndef MORVINTA_FREI0R_PARAMETERS_H
#define MORVINTA_FREI0R_PARAMETERS_H

#include <cstdint>


#include "morvinta/schema/settings_schema.h"

namespace morvinta::frei0r {

constexpr int kParameterCount = 10;

enum class ParameterKind { Slider, Checkbox };

// Where a parameter lives among the filter's settings.
struct ParameterTarget {
    ParameterKind kind;
    schema::SettingId setting;  // its row of the settings table
};

struct ParameterInfo {
    const char* name;
    bool isBool;              // F0R_PARAM_BOOL, else F0R_PARAM_DOUBLE
    const char* explanation;  // names the integer range and the default
};

// The parameter at `index` (0 to kParameterCount - 1): sliders first, in the
// filter's order, then the two checkboxes.
ParameterTarget TargetOf(int index);

// Name, type and explanation, built once from the filter's descriptor.
// Returns false for an index out of range.
bool DescribeParameter(int index, ParameterInfo& info);

// A slider from a 0-to-1 value: round(min + v (max - min)), halves away from
// zero, values outside 0 to 1 clamped; NaN gives `fallback`.
int32_t SliderFromParam(double value, int32_t minimum, int32_t maximum, int32_t fallback);

// The 0-to-1 value that stands for a slider value; SliderFromParam of it
// gives the slider value back.
double ParamFromSlider(int32_t value, int32_t minimum, int32_t maximum);

// A checkbox from a frei0r bool: ticked from 0.5 up; NaN gives `fallback`.
int32_t CheckboxFromParam(double value, int32_t fallback);

}  // namespace morvinta::frei0r

#endif  // MORVINTA_FREI0R_PARAMETERS_H
