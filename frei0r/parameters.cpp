/*
 * Turns the library's setting descriptions into the parameter table shown to a host, and converts
 * between the host's 0-to-1 doubles and integer setting values. The first call to ParameterCount
 * or DescribeParameter builds the table, and later calls only read it. The conversions keep no
 * state: SettingFromParam picks the switch or slider rule from a ParameterInfo, normally one
 * filled in by DescribeParameter.
 */
#include "parameters.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "morvinta/morvinta.h"

namespace morvinta::frei0r {
namespace {

// The descriptions, with explanations that carry each setting's range and
// default, written once, on first use, into storage of their own.
struct Descriptions {
    int count = 0;
    ParameterInfo info[MORVINTA_SETTING_COUNT]{};
    // Each explanation points into this array, so the pointers handed out stay valid only while
    // this object stays in place. Longer text is cut to 255 characters.
    char text[MORVINTA_SETTING_COUNT][256]{};

    Descriptions() {
        const int settings = morvinta_setting_count();
        for (int i = 0; i < settings && i < MORVINTA_SETTING_COUNT; ++i) {
            morvinta_setting_info setting{};
            setting.version = MORVINTA_API_VERSION;
            if (morvinta_setting_describe(i, &setting) != MORVINTA_OK) break;
            ParameterInfo& out = info[i];
            out.name = setting.key;
            out.isBool = setting.kind == MORVINTA_KIND_SWITCH;
            out.minimum = setting.minimum;
            out.maximum = setting.maximum;
            out.byDefault = setting.default_value;
            // The one-line description, as a sentence.
            const char* meaning = setting.description;
            const int first = std::toupper(static_cast<unsigned char>(meaning[0]));
            if (out.isBool) {
                std::snprintf(text[i], sizeof text[i], "%c%s; default %s", first, meaning + 1,
                              out.byDefault != 0 ? "on" : "off");
            } else {
                std::snprintf(text[i], sizeof text[i], "%c%s: %d to %d, given as 0 to 1; default %d (%.6g)", first,
                              meaning + 1, out.minimum, out.maximum, out.byDefault,
                              ParamFromSlider(out.byDefault, out.minimum, out.maximum));
            }
            out.explanation = text[i];
            // Raised only once the entry is complete, so a failed describe leaves a shorter but
            // usable table.
            count = i + 1;
        }
    }
};

const Descriptions& TheDescriptions() {
    static const Descriptions descriptions;
    return descriptions;
}

}  // namespace

int ParameterCount() { return TheDescriptions().count; }

bool DescribeParameter(int index, ParameterInfo& info) {
    const Descriptions& descriptions = TheDescriptions();
    if (index < 0 || index >= descriptions.count) return false;
    info = descriptions.info[index];
    return true;
}

int32_t SliderFromParam(double value, int32_t minimum, int32_t maximum, int32_t fallback) {
    // Must precede the clamp: NaN fails both comparisons and would reach the integer cast, which
    // is undefined for it.
    if (std::isnan(value)) return fallback;
    const double clamped = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
    // std::round takes halves away from zero; the result lies within the range.
    return static_cast<int32_t>(std::round(minimum + clamped * (maximum - minimum)));
}

double ParamFromSlider(int32_t value, int32_t minimum, int32_t maximum) {
    // A range of one value would otherwise divide by zero.
    if (maximum == minimum) return 0.0;
    return static_cast<double>(value - minimum) / static_cast<double>(maximum - minimum);
}

int32_t SwitchFromParam(double value, int32_t fallback) {
    // Without this, NaN would fail the comparison below and switch off a setting that defaults to
    // on.
    if (std::isnan(value)) return fallback;
    return value >= 0.5 ? 1 : 0;
}

int32_t SettingFromParam(const ParameterInfo& info, double value) {
    return info.isBool ? SwitchFromParam(value, info.byDefault)
                       : SliderFromParam(value, info.minimum, info.maximum, info.byDefault);
}

}  // namespace morvinta::frei0r
