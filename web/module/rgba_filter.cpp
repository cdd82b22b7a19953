#include "rgba_filter.h"

#include "morvinta/kit/settings.h"
#include "morvinta/kit/stream.h"

namespace morvinta::web {
namespace {

using schema::kSettingTable;
using schema::SettingRow;

static_assert(kSettingCount == schema::kSettingCount, "the request has a word for every row of the settings table");

// The request's words: one a row of the settings table, in its order.
kit::Settings SettingsOf(const int32_t* request) {
    kit::Settings settings{};
    for (const SettingRow& row : kSettingTable) {
        kit::SetSettingValue(settings, row.id, request[static_cast<int32_t>(row.id)]);
    }
    return settings;
}

schema::ThresholdMove GivenOf(const int32_t* request) {
    const int32_t given = request[kSettingCount];
    return schema::MoveOfGiven((given & kGivenThresholdA) != 0, (given & kGivenThresholdB) != 0);
}

// The values the filter runs with, as a user's moves settle them.
kit::Settings Settle(const int32_t* request) { return kit::SettledSettings(SettingsOf(request), GivenOf(request)); }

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
    for (const SettingRow& row : kSettingTable) {
        int32_t* const words = table + 3 * static_cast<int32_t>(row.id);
        words[0] = row.minimum;
        words[1] = row.maximum;
        words[2] = row.byDefault;
    }
    return table;
}

const char* SettingLabel(int32_t setting) {
    if (setting < 0 || setting >= kSettingCount) return "";
    return kSettingTable[setting].hostLabel;
}

kit::Settings SettledSettings(const int32_t* request) { return Settle(request); }

void SettleSettings(int32_t* request) {
    const kit::Settings settled = Settle(request);
    for (const SettingRow& row : kSettingTable) {
        request[static_cast<int32_t>(row.id)] = kit::SettingValue(settled, row.id);
    }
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
