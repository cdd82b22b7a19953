// The settings record: defaults, ranges and names from the filter's own
// descriptor, and the command line's threshold rule.
#include "errors.h"
#include "morvinta/filter_table.h"
#include "morvinta/kit/handle.h"
#include "morvinta/kit/settings.h"
#include "morvinta/morvinta.h"
#include "records.h"

namespace morvinta::capi {
namespace {

// The tool's options without their dashes, in the order of the record.
constexpr const char* kSettingNames[MORVINTA_SETTING_COUNT] = {
    "threshold-a", "threshold-b", "angle-mask", "strength", "passes", "show-edges", "link-thresholds"};

kit::Settings Defaults() { return kit::DefaultSettings(*GetFilterTable()); }

morvinta_setting_info Describe(int setting) {
    const FilterDescriptor& descriptor = *GetFilterTable();
    const kit::Settings defaults = Defaults();
    if (setting < SliderCount) {
        const kit::SliderRange range = kit::RangeOfSlider(descriptor, setting);
        return morvinta_setting_info{kSettingNames[setting], range.minimum, range.maximum, range.byDefault};
    }
    const int32_t check = setting - SliderCount;
    return morvinta_setting_info{kSettingNames[setting], 0, 1, kit::CheckValue(defaults, check)};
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
        kit::Handle handle;
        kit::InitHandle(handle, *GetFilterTable());
        kit::Settings given = capi::Defaults();
        given.thresholdA = settings->threshold_a;
        given.thresholdB = settings->threshold_b;
        given.linkThresholds = true;
        kit::ApplySettings(handle, given, kit::LoneThresholdOf(given_a != 0, given_b != 0));
        const kit::Settings linked = kit::ReadSettings(handle);
        settings->threshold_a = linked.thresholdA;
        settings->threshold_b = linked.thresholdB;
        return MORVINTA_OK;
    });
}

}  // extern "C"
