#include "parameters.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "morvinta/schema/settings_schema.h"

namespace morvinta::frei0r {
namespace {

// The order is the plug-in's interface: hosts address parameters by index.
// It is the settings table's: the smoothing's sliders, its two checkboxes,
// then the reconstruction's sliders (the method a slider of 0 and 1).
const ParameterTarget kTargets[kParameterCount] = {
    {ParameterKind::Slider, schema::SettingId::ThresholdA}, {ParameterKind::Slider, schema::SettingId::ThresholdB},
    {ParameterKind::Slider, schema::SettingId::AngleMask},  {ParameterKind::Slider, schema::SettingId::Strength},
    {ParameterKind::Slider, schema::SettingId::Passes},     {ParameterKind::Checkbox, schema::SettingId::ShowEdges},
    {ParameterKind::Checkbox, schema::SettingId::LinkThresholds}, {ParameterKind::Slider, schema::SettingId::Method},
    {ParameterKind::Slider, schema::SettingId::EdgeThreshold},    {ParameterKind::Slider, schema::SettingId::Reach},
};
static_assert(kParameterCount == schema::kSettingCount, "a parameter for each setting of the table");

// The explanations carry the ranges and defaults of the settings table, so they
// are written once, on first use, into storage of their own.
struct Explanations {
    char text[kParameterCount][256];

    Explanations() {
        for (int i = 0; i < kParameterCount; ++i) {
            const ParameterTarget& target = kTargets[i];
            const schema::SettingRow& row = schema::Setting(target.setting);
            // The table's one-line description, as a sentence.
            const char* meaning = schema::kSettingTable[i].description;
            const int first = std::toupper(static_cast<unsigned char>(meaning[0]));
            if (target.kind == ParameterKind::Slider) {
                const int32_t minimum = row.minimum;
                const int32_t maximum = row.maximum;
                const int32_t fallback = row.byDefault;
                std::snprintf(text[i], sizeof text[i], "%c%s: %d to %d, given as 0 to 1; default %d (%.6g)", first,
                              meaning + 1, minimum, maximum, fallback,
                              ParamFromSlider(fallback, minimum, maximum));
            } else {
                std::snprintf(text[i], sizeof text[i], "%c%s; default %s", first, meaning + 1,
                              row.byDefault != 0 ? "on" : "off");
            }
        }
    }
};

}  // namespace

ParameterTarget TargetOf(int index) { return kTargets[index]; }

bool DescribeParameter(int index, ParameterInfo& info) {
    if (index < 0 || index >= kParameterCount) return false;
    static const Explanations explanations;
    info.name = schema::kSettingTable[index].key;
    info.isBool = kTargets[index].kind == ParameterKind::Checkbox;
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
