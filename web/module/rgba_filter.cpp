#include "rgba_filter.h"

#include "morvinta/filter_table.h"
#include "morvinta/kit/handle.h"
#include "morvinta/kit/settings.h"
#include "morvinta/kit/stream.h"

namespace morvinta::web {
namespace {

// The request's words: the sliders, then the checkboxes.
constexpr int32_t kFirstCheck = SliderCount;

kit::Settings SettingsOf(const int32_t* request) {
    return kit::Settings{request[ThresholdA], request[ThresholdB], request[AngleMask], request[Strength],
                         request[PassCount],  request[kFirstCheck + ShowEdges] != 0,
                         request[kFirstCheck + LinkThresholds] != 0};
}

kit::LoneThreshold LoneOf(const int32_t* request) {
    const int32_t given = request[kSettingCount];
    return kit::LoneThresholdOf((given & kGivenThresholdA) != 0, (given & kGivenThresholdB) != 0);
}

// The values the filter runs with, as a user's moves settle them in the
// host's window.
kit::Settings Settle(const int32_t* request) {
    return kit::SettledSettings(*GetFilterTable(), SettingsOf(request), LoneOf(request));
}

// Kept from one call to the next: the page filters one part after another of
// the same picture, and the stream's strip buffer, large enough, is used
// again. Opened again whenever the size changes.
kit::Stream stream;

FilterStatus StatusOf(kit::StreamStatus status) {
    switch (status) {
        case kit::StreamStatus::Done: return FilterStatus::Done;
        case kit::StreamStatus::NoMemory: return FilterStatus::NoMemory;
        default: return FilterStatus::BadPicture;
    }
}

}  // namespace

const int32_t* SettingTable() {
    static int32_t table[kSettingCount * 3];
    const FilterDescriptor& descriptor = *GetFilterTable();
    for (int32_t i = 0; i < SliderCount; ++i) {
        const kit::SliderRange range = kit::RangeOfSlider(descriptor, i);
        table[3 * i] = range.minimum;
        table[3 * i + 1] = range.maximum;
        table[3 * i + 2] = range.byDefault;
    }
    const kit::Settings defaults = kit::DefaultSettings(descriptor);
    for (int32_t i = 0; i < CheckCount; ++i) {
        int32_t* row = table + 3 * (kFirstCheck + i);
        row[0] = 0;
        row[1] = 1;
        row[2] = kit::CheckValue(defaults, i);
    }
    return table;
}

const char* SettingLabel(int32_t setting) {
    const FilterDescriptor& descriptor = *GetFilterTable();
    if (setting >= 0 && setting < SliderCount) return descriptor.sliderLabels[setting];
    if (setting >= SliderCount && setting < kSettingCount) return descriptor.checkLabels[setting - SliderCount];
    return "";
}

kit::Settings SettledSettings(const int32_t* request) { return Settle(request); }

void SettleSettings(int32_t* request) {
    const kit::Settings settled = Settle(request);
    for (int32_t i = 0; i < SliderCount; ++i) request[i] = kit::SliderValue(settled, i);
    for (int32_t i = 0; i < CheckCount; ++i) request[kFirstCheck + i] = kit::CheckValue(settled, i);
}

FilterStatus FilterRgba(RgbaImage in, RgbaOutput out, int32_t width, int32_t height, const int32_t* request) {
    const kit::ImageFormat& open = stream.converter.format;
    if (!stream.open || open.width != width || open.height != height) {
        // The page has settled the link: every call takes its settings as given.
        const kit::ImageFormat format{kit::Layout::Rgba, width, height, 8, 1, false};
        const kit::StreamStatus status = kit::OpenStream(stream, format, kit::LinkRule::AsGiven);
        if (status != kit::StreamStatus::Done) return StatusOf(status);
    }
    return StatusOf(kit::FilterFrame(stream, Settle(request), kit::ImageIn{{in.first, nullptr, nullptr}, {in.stride, 0, 0}},
                                     kit::ImageOut{{out.first, nullptr, nullptr}, {out.stride, 0, 0}}));
}

}  // namespace morvinta::web
