// What the page's script calls: memory for pictures, the settings as the
// filter's descriptor defines them, and the filter run on one RGBA picture.
// Every argument has been checked by the script before it gets here.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "presets.h"
#include "morvinta/shader/user_shader.h"
#include "rgba_filter.h"
#include "sample_picture.h"

#define MORVINTA_EXPORT(name) extern "C" __attribute__((export_name(#name)))

MORVINTA_EXPORT(allocate) uint8_t* Allocate(uint32_t bytes) { return static_cast<uint8_t*>(std::malloc(bytes)); }

MORVINTA_EXPORT(release) void Release(uint8_t* block) { std::free(block); }

// For each of the seven settings (sliders first, in the host's order, then
// the checkboxes): minimum, maximum, default.
MORVINTA_EXPORT(settingTable) const int32_t* SettingTable() { return morvinta::web::SettingTable(); }

// The label the host shows beside a setting, in Shift-JIS, NUL-terminated.
MORVINTA_EXPORT(settingLabel) const char* SettingLabel(int32_t setting) {
    return morvinta::web::SettingLabel(setting);
}

// The presets of every host: their count, and for each its name and summary
// (ASCII, NUL-terminated) and its five slider values in the table's order
// (valid until the next call).
MORVINTA_EXPORT(presetCount) int32_t PresetCount() { return morvinta::web::PresetCount(); }
MORVINTA_EXPORT(presetName) const char* PresetName(int32_t preset) { return morvinta::web::PresetName(preset); }
MORVINTA_EXPORT(presetSummary) const char* PresetSummary(int32_t preset) {
    return morvinta::web::PresetSummary(preset);
}
MORVINTA_EXPORT(presetValues) const int32_t* PresetValues(int32_t preset) {
    return morvinta::web::PresetValues(preset);
}

// Filters a width x height picture of RGBA rows, `inStride` bytes apart in
// `in`, into rows `outStride` bytes apart in `out`. request: the seven values
// in the table's order, then a word whose bit 0 says that the caller gave
// ThresholdA and bit 1 that it gave ThresholdB. Returns 0, or 1 when memory
// ran out, 2 for a picture the filter cannot take (`out` is then unspecified).
MORVINTA_EXPORT(filterRgba)
int32_t FilterRgba(const uint8_t* in, int32_t inStride, uint8_t* out, int32_t outStride, int32_t width,
                   int32_t height, const int32_t* request) {
    return static_cast<int32_t>(morvinta::web::FilterRgba(morvinta::web::RgbaImage{in, inStride},
                                                          morvinta::web::RgbaOutput{out, outStride}, width, height,
                                                          request));
}

// Replaces the request's first seven words by the values the filter would
// run with: a lone threshold carried over to the other by the link.
MORVINTA_EXPORT(settleSettings) void SettleSettings(int32_t* request) { morvinta::web::SettleSettings(request); }

// The mpv / libplacebo user shader for the values of `request` (as for
// filterRgba), for full-range video when `fullRange` is 1 and limited-range
// video otherwise, as `morvinta shader` writes it: NUL-terminated text that
// the caller releases, or null when memory ran out.
MORVINTA_EXPORT(userShader) char* UserShader(const int32_t* request, int32_t fullRange) {
    const std::string text = morvinta::shader::UserShaderText(
        morvinta::web::SettledSettings(request),
        fullRange == 1 ? morvinta::shader::SampleRange::Full : morvinta::shader::SampleRange::Limited);
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The demo's line art, the picture the page shows first.
MORVINTA_EXPORT(sampleWidth) int32_t SampleWidth() { return morvinta::web::SampleSize().width; }
MORVINTA_EXPORT(sampleHeight) int32_t SampleHeight() { return morvinta::web::SampleSize().height; }
// Draws it as RGBA into sampleWidth() x sampleHeight() x 4 bytes.
MORVINTA_EXPORT(drawSample) void DrawSample(uint8_t* out) { morvinta::web::DrawSample(out); }
