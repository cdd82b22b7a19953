// The plug-in's parameters, one for each of the library's settings in its
// order: what a frei0r host is told about each, and how the host's 0-to-1
// values map onto the settings' integer values.
#ifndef MORVINTA_FREI0R_PARAMETERS_H
#define MORVINTA_FREI0R_PARAMETERS_H

#include <cstdint>

namespace morvinta::frei0r {

// The settings the library has; hosts address parameters by index, which is
// the setting's number.
int ParameterCount();

struct ParameterInfo {
    const char* name;         // the setting's key: "threshold-a"
    bool isBool;              // a switch: F0R_PARAM_BOOL, else F0R_PARAM_DOUBLE
    const char* explanation;  // the setting's description, with its integer range and default
    int32_t minimum, maximum, byDefault;
};

// Name, type, range and explanation of parameter `index`, read once from the
// library's descriptions. Returns false for an index out of range.
bool DescribeParameter(int index, ParameterInfo& info);

// A slider from a 0-to-1 value: round(min + v (max - min)), halves away from
// zero, values outside 0 to 1 clamped; NaN gives `fallback`.
int32_t SliderFromParam(double value, int32_t minimum, int32_t maximum, int32_t fallback);

// The 0-to-1 value that stands for a slider value; SliderFromParam of it
// gives the slider value back.
double ParamFromSlider(int32_t value, int32_t minimum, int32_t maximum);

// A switch from a frei0r bool: on from 0.5 up; NaN gives `fallback`.
int32_t SwitchFromParam(double value, int32_t fallback);

// Parameter `index`'s setting value for the host's `value`, in its range.
int32_t SettingFromParam(const ParameterInfo& info, double value);

}  // namespace morvinta::frei0r

#endif  // MORVINTA_FREI0R_PARAMETERS_H
