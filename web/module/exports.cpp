// What the page's script calls: the C API, one export for each of its calls
// the page needs, under its name without the prefix and in camel case
// (morvinta_settings_set is settingsSet), with the filter on RGBA pictures;
// memory for the records and pictures the script hands over; the user
// shader's text; and the demo's picture. The script checks every argument
// before it gets here, and reads the records it is handed through the
// layouts pinned below.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "morvinta/morvinta.h"
#include "morvinta/shader/user_shader.h"
#include "sample_picture.h"

#define MORVINTA_EXPORT(name) extern "C" __attribute__((export_name(#name)))

// The script reads a setting's description as twelve 32-bit words: version,
// the six texts' addresses, kind, minimum, maximum, default and the words'
// address (which it does not read: its table has the words); and the settings
// record as one word more than there are settings: version, then the
// settings in their order.
static_assert(sizeof(void*) == 4, "a 32-bit module");
static_assert(offsetof(morvinta_setting_info, kind) == 7 * 4 && offsetof(morvinta_setting_info, choices) == 11 * 4 &&
                  sizeof(morvinta_setting_info) == 12 * 4,
              "the layout the script reads");
static_assert(offsetof(morvinta_settings, threshold_a) == 4 &&
                  sizeof(morvinta_settings) == (1 + MORVINTA_SETTING_COUNT) * 4,
              "the layout the script reads");

MORVINTA_EXPORT(allocate) uint8_t* Allocate(uint32_t bytes) { return static_cast<uint8_t*>(std::malloc(bytes)); }
MORVINTA_EXPORT(release) void Release(uint8_t* block) { std::free(block); }

// --- version and errors ---------------------------------------------------------
MORVINTA_EXPORT(version) const char* Version() { return morvinta_version(); }
MORVINTA_EXPORT(apiVersion) uint32_t ApiVersion() { return morvinta_api_version(); }
MORVINTA_EXPORT(errorString) const char* ErrorString(int32_t code) { return morvinta_error_string(code); }

// --- settings ---------------------------------------------------------------------
MORVINTA_EXPORT(settingsBytes) uint32_t SettingsBytes() { return sizeof(morvinta_settings); }
MORVINTA_EXPORT(settingInfoBytes) uint32_t SettingInfoBytes() { return sizeof(morvinta_setting_info); }
MORVINTA_EXPORT(settingCount) int32_t SettingCount() { return morvinta_setting_count(); }
MORVINTA_EXPORT(settingFind) int32_t SettingFind(const char* name) { return morvinta_setting_find(name); }
MORVINTA_EXPORT(settingDescribe) int32_t SettingDescribe(int32_t setting, morvinta_setting_info* info) {
    return morvinta_setting_describe(setting, info);
}
MORVINTA_EXPORT(settingsDefault) void SettingsDefault(morvinta_settings* settings, uint32_t version) {
    morvinta_settings_default(settings, version);
}
MORVINTA_EXPORT(settingsGet) int32_t SettingsGet(const morvinta_settings* settings, int32_t setting, int* value) {
    return morvinta_settings_get(settings, setting, value);
}
MORVINTA_EXPORT(settingsSet) int32_t SettingsSet(morvinta_settings* settings, int32_t setting, int32_t value) {
    return morvinta_settings_set(settings, setting, value);
}
MORVINTA_EXPORT(settingsCheck) int32_t SettingsCheck(const morvinta_settings* settings) {
    return morvinta_settings_check(settings);
}
MORVINTA_EXPORT(settingsLinkGiven) void SettingsLinkGiven(morvinta_settings* settings, int32_t givenA, int32_t givenB) {
    morvinta_settings_link_given(settings, givenA, givenB);
}

// --- presets ------------------------------------------------------------------------
MORVINTA_EXPORT(presetCount) int32_t PresetCount() { return morvinta_preset_count(); }
MORVINTA_EXPORT(presetName) const char* PresetName(int32_t preset) { return morvinta_preset_name(preset); }
MORVINTA_EXPORT(presetSummary) const char* PresetSummary(int32_t preset) { return morvinta_preset_summary(preset); }
MORVINTA_EXPORT(settingsPreset) int32_t SettingsPreset(morvinta_settings* settings, const char* name) {
    return morvinta_settings_preset(settings, name);
}
MORVINTA_EXPORT(settingsMatchingPreset) int32_t SettingsMatchingPreset(const morvinta_settings* settings) {
    return morvinta_settings_matching_preset(settings);
}

// --- the threshold link ---------------------------------------------------------------
MORVINTA_EXPORT(linkNew) int32_t LinkNew(morvinta_link** link) { return morvinta_link_new(link); }
MORVINTA_EXPORT(linkNext)
int32_t LinkNext(morvinta_link* link, const morvinta_settings* handed, morvinta_settings* used) {
    return morvinta_link_next(link, handed, used);
}
MORVINTA_EXPORT(linkReset) void LinkReset(morvinta_link* link) { morvinta_link_reset(link); }
MORVINTA_EXPORT(linkFree) void LinkFree(morvinta_link* link) { morvinta_link_free(link); }

// --- the filter, on RGBA ----------------------------------------------------------------
// A filter for width x height pictures of 8-bit RGBA, on the calling thread
// (the module has no other).
MORVINTA_EXPORT(filterNewRgba) int32_t FilterNewRgba(morvinta_filter** filter, int32_t width, int32_t height) {
    morvinta_format format;
    morvinta_format_default(&format, MORVINTA_API_VERSION);
    format.layout = MORVINTA_RGBA;
    format.width = width;
    format.height = height;
    morvinta_filter_options options;
    morvinta_filter_options_default(&options, MORVINTA_API_VERSION);
    options.threads = 1;
    return morvinta_filter_new(filter, &format, &options);
}
// RGBA rows `inStride` bytes apart in `in` into rows `outStride` bytes apart
// in `out`, which may overlap them.
MORVINTA_EXPORT(filterProcessRgba)
int32_t FilterProcessRgba(morvinta_filter* filter, const morvinta_settings* settings, const uint8_t* in,
                          int32_t inStride, uint8_t* out, int32_t outStride) {
    const unsigned char* const inPlanes[MORVINTA_MAX_PLANES] = {in, nullptr, nullptr, nullptr};
    unsigned char* const outPlanes[MORVINTA_MAX_PLANES] = {out, nullptr, nullptr, nullptr};
    const ptrdiff_t inStrides[MORVINTA_MAX_PLANES] = {inStride, 0, 0, 0};
    const ptrdiff_t outStrides[MORVINTA_MAX_PLANES] = {outStride, 0, 0, 0};
    return morvinta_filter_process(filter, settings, inPlanes, inStrides, outPlanes, outStrides);
}
MORVINTA_EXPORT(filterSettings) int32_t FilterSettings(const morvinta_filter* filter, morvinta_settings* settings) {
    return morvinta_filter_settings(filter, settings);
}
MORVINTA_EXPORT(filterFree) void FilterFree(morvinta_filter* filter) { morvinta_filter_free(filter); }

// --- the user shader ------------------------------------------------------------------
// The mpv / libplacebo user shader for `settings` as they are (no link), for
// full-range video when `fullRange` is 1 and limited-range video otherwise,
// as `morvinta shader` writes it: NUL-terminated text that the caller
// releases, or null when memory ran out.
MORVINTA_EXPORT(userShader) char* UserShader(const morvinta_settings* settings, int32_t fullRange) {
    const morvinta::kit::Settings values{settings->threshold_a, settings->threshold_b, settings->angle_mask,
                                         settings->strength,    settings->passes,      settings->show_edges != 0,
                                         settings->link_thresholds != 0};
    const std::string text = morvinta::shader::UserShaderText(
        values, fullRange == 1 ? morvinta::shader::SampleRange::Full : morvinta::shader::SampleRange::Limited);
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// --- the demo's line art, the picture the page shows first ---------------------------
MORVINTA_EXPORT(sampleWidth) int32_t SampleWidth() { return morvinta::web::SampleSize().width; }
MORVINTA_EXPORT(sampleHeight) int32_t SampleHeight() { return morvinta::web::SampleSize().height; }
// Draws it as RGBA into sampleWidth() x sampleHeight() x 4 bytes.
MORVINTA_EXPORT(drawSample) void DrawSample(uint8_t* out) { morvinta::web::DrawSample(out); }
