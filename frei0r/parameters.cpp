#include "parameters.h"

#include <cmath>
#include <cstdio>

#include "morvinta/schema/settings_schema.h"

namespace morvinta::frei0r {
namespace {

struct ParameterText {
    const char* name;
    ParameterTarget target;
    const char* meaning;
};

// The order is the plug-in's interface: hosts address parameters by index.
const ParameterText kParameters[kParameterCount] = {
    {"threshold-a", {ParameterKind::Slider, schema::SettingId::ThresholdA},
     "Gradient threshold of the edge test, in units of 16 luma steps"},
    {"threshold-b", {ParameterKind::Slider, schema::SettingId::ThresholdB},
     "Contrast threshold of the edge test, in units of 16 luma steps"},
    {"angle-mask", {ParameterKind::Slider, schema::SettingId::AngleMask},
     "Edges within this many degrees of horizontal or vertical are left alone; 0 turns the mask off"},
    {"strength", {ParameterKind::Slider, schema::SettingId::Strength}, "Weight of the four neighbours in the blend, out of 256"},
    {"passes", {ParameterKind::Slider, schema::SettingId::Passes}, "Smoothing passes per frame"},
    {"show-edges", {ParameterKind::Checkbox, schema::SettingId::ShowEdges},
     "Show the pixels the edge test selects (white) instead of the smoothed picture"},
    {"link-thresholds", {ParameterKind::Checkbox, schema::SettingId::LinkThresholds},
     "While on, changing one threshold alone sets the other to the same value"},
};

// The explanations carry the ranges and defaults of the settings table, so they
// are written once, on first use, into storage of their own.
struct Explanations {
    char text[kParameterCount][256];

    Explanations() {
        for (int i = 0; i < kParameterCount; ++i) {
            const ParameterText& parameter = kParameters[i];
            const schema::SettingRow& row = schema::Setting(parameter.target.setting);
            if (parameter.target.kind == ParameterKind::Slider) {
                const int32_t minimum = row.minimum;
                const int32_t maximum = row.maximum;
                const int32_t fallback = row.byDefault;
                std::snprintf(text[i], sizeof text[i], "%s: %d to %d, given as 0 to 1; default %d (%.6g)",
                              parameter.meaning, minimum, maximum, fallback,
                              ParamFromSlider(fallback, minimum, maximum));
            } else {
                std::snprintf(text[i], sizeof text[i], "%s; default %s", parameter.meaning,
                              row.byDefault != 0 ? "on" : "off");
            }
        }
    }
};

}  // namespace

ParameterTarget TargetOf(int index) { return kParameters[index].target; }

bool DescribeParameter(int index, ParameterInfo& info) {
    if (index < 0 || index >= kParameterCount) return false;
    static const Explanations explanations;
    info.name = kParameters[index].name;
    info.isBool = kParameters[index].target.kind == ParameterKind::Checkbox;
    info.explanation = explanations.text[index];
    return true;
}

int32_t SliderFromParam(double value, int32_t minimum, int32_t maximum, int32_t fallback) {
    if (std::isnan(value)) return fallback;
    const double clamped = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
    // std::round takes halves away from zero; the result lies within the range.
    return static_cast<int32_t>(std::round(minimum + clamped * (maximum - minimum)));
}

double ParamFromSlider(int32_t value, int32_t minimum, int32_t maximum) {
    if (maximum == minimum) return 0.0;
    return static_cast<double>(value - minimum) / static_cast<double>(maximum - minimum);
}

int32_t CheckboxFromParam(double value, int32_t fallback) {
    if (std::isnan(value)) return fallback;
    return value >= 0.5 ? 1 : 0;
}

}  // namespace morvinta::frei0r
