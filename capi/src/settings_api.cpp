// The settings record: defaults, ranges and names from the settings table,
// and the command line's threshold rule.
#include "errors.h"
#include "morvinta/kit/settings.h"
#include "morvinta/morvinta.h"
#include "records.h"

namespace morvinta::capi {
namespace {

// The tool's options without their dashes, in the order of the record.
constexpr const char* kSettingNames[MORVINTA_SETTING_COUNT] = {
    "threshold-a", "threshold-b", "angle-mask", "strength", "passes", "show-edges", "link-thresholds"};

kit::Settings Defaults() { return kit::DefaultSettings(); }

morvinta_setting_info Describe(int setting) {
    const schema::SettingRow& row = schema::Setting(static_cast<schema::SettingId>(setting));
    return morvinta_setting_info{kSettingNames[setting], row.minimum, row.maximum, row.byDefault};
}

}  // namespace
}  // namespace morvinta::capi

namespace capi = morvinta::capi;
namespace kit = morvinta::kit;

extern "C" {

void morvinta_settings_default(morvinta_settings* settings) {
    if (settings != nullptr) *settings = capi::FromKitSettings(capi::Defaults());
}

int morvinta_setting_describe(int setting, morvinta_setting_info* info) {
    if (info == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    if (setting < 0 || setting >= MORVINTA_SETTING_COUNT) return MORVINTA_ERROR_BAD_SETTING;
    *info = capi::Describe(setting);
    return MORVINTA_OK;
}

int morvinta_settings_check(const morvinta_settings* settings) {
    if (settings == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    kit::Settings checked{};
    return capi::ToKitSettings(*settings, checked) ? MORVINTA_OK : MORVINTA_ERROR_BAD_SETTING;
}

void morvinta_settings_link_given(morvinta_settings* settings, int given_a, int given_b) {
    if (settings == nullptr || settings->link_thresholds == 0) return;
    // The filter's own callback moves the other threshold, as the tool's
    // command line has it do; only the thresholds can change.
    capi::Guarded([&]() -> int {
        kit::Settings given = capi::Defaults();
        given.thresholdA = settings->threshold_a;
        given.thresholdB = settings->threshold_b;
        given.linkThresholds = true;
        const kit::Settings linked =
            kit::SettledSettings(given, morvinta::schema::MoveOfGiven(given_a != 0, given_b != 0));
        settings->threshold_a = linked.thresholdA;
        settings->threshold_b = linked.thresholdB;
        return MORVINTA_OK;
    });
}

}  // extern "C"
