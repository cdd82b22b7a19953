#include "rgba_filter.h"

#include "morvinta/filter_table.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/handle.h"
#include "morvinta/kit/settings.h"
#include "morvinta/kit/strips.h"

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

// The values the filter runs with, settled in a handle of the filter's own
// descriptor as a user's moves settle them in the host's window.
kit::Settings Settle(const int32_t* request) {
    kit::Handle handle;
    kit::InitHandle(handle, *GetFilterTable());
    kit::ApplySettings(handle, SettingsOf(request), LoneOf(request));
    return kit::ReadSettings(handle);
}

// Kept from one call to the next: the page filters one part after another of
// the same picture, and a buffer that is large enough is used again.
kit::StripBuffer stripBuffer;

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
    const kit::ImageFormat format{kit::Layout::Rgba, width, height, 8, 1, false};
    kit::Converter converter;
    switch (kit::InitConverter(converter, format)) {
        case kit::ConverterStatus::Ready:
            break;
        case kit::ConverterStatus::NoMemory:
            return FilterStatus::NoMemory;
        case kit::ConverterStatus::BadFormat:
            return FilterStatus::BadPicture;
    }
    const kit::Settings settings = Settle(request);
    const int32_t stripRows = kit::ChooseStripRows(format, settings);
    if (!kit::ReserveStripBuffer(stripBuffer, width, kit::StripBufferRows(stripRows, settings))) {
        return FilterStatus::NoMemory;
    }
    // WebAssembly gives every level its build has, so nothing is asked.
    const engine::KernelLevel& level = engine::BestLevel(engine::QueryCpuFeatures());
    kit::StripJob job{};
    job.converter = &converter;
    job.kernels = &kit::ConversionKernelsAt(level);
    job.input = kit::ImageIn{{in.first, nullptr, nullptr}, {in.stride, 0, 0}};
    job.output = kit::ImageOut{{out.first, nullptr, nullptr}, {out.stride, 0, 0}};
    job.descriptor = GetFilterTable();
    job.settings = settings;
    job.level = &level;
    job.stripRows = stripRows;
    job.buffers = &stripBuffer;
    job.bufferCount = 1;
    if (kit::ProcessInStrips(job, kit::RunStripsInTurn, nullptr) != kit::StripStatus::Done) {
        return FilterStatus::BadPicture;
    }
    return FilterStatus::Done;
}

}  // namespace morvinta::web
