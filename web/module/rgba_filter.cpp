#include "rgba_filter.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "morvinta/engine.h"
#include "morvinta/filter_table.h"
#include "morvinta/host.h"
#include "rgba8_convert.h"

namespace morvinta::web {
namespace {

struct PageHost {
    FilterDescriptor handle;
    int32_t sliderValues[SliderCount];
    int32_t checkValues[CheckCount];
    HostServices services;
};

// The page redraws its own controls from the values it gets back.
int32_t MORVINTA_CDECL IgnoreRefresh(FilterDescriptor*) { return 1; }

void InitHost(PageHost& host) {
    const FilterDescriptor& descriptor = *GetFilterTable();
    host.handle = descriptor;
    for (int32_t i = 0; i < SliderCount; ++i) host.sliderValues[i] = descriptor.sliderDefaults[i];
    for (int32_t i = 0; i < CheckCount; ++i) host.checkValues[i] = descriptor.checkDefaults[i];
    std::memset(&host.services, 0, sizeof host.services);
    host.services.refreshWindow = IgnoreRefresh;
    host.handle.sliderValues = host.sliderValues;
    host.handle.checkValues = host.checkValues;
    host.handle.services = &host.services;
}

void MoveSlider(PageHost& host, int32_t slider, int32_t value) {
    host.sliderValues[slider] = value;
    host.handle.onSettingChanged(&host.handle, kStatusSliderMoved + slider);
}

void ApplyRequest(PageHost& host, const int32_t* request) {
    for (int32_t i = 0; i < CheckCount; ++i) host.checkValues[i] = request[SliderCount + i];
    for (int32_t i = AngleMask; i < SliderCount; ++i) host.sliderValues[i] = request[i];
    const int32_t given = request[kSettingCount];
    if ((given & kGivenThresholdA) != 0 && (given & kGivenThresholdB) != 0) {
        host.sliderValues[ThresholdA] = request[ThresholdA];
        host.sliderValues[ThresholdB] = request[ThresholdB];
    } else if ((given & kGivenThresholdA) != 0) {
        MoveSlider(host, ThresholdA, request[ThresholdA]);
    } else if ((given & kGivenThresholdB) != 0) {
        MoveSlider(host, ThresholdB, request[ThresholdB]);
    }
}

}  // namespace

const int32_t* SettingTable() {
    static int32_t table[kSettingCount * 3];
    const FilterDescriptor& descriptor = *GetFilterTable();
    for (int32_t i = 0; i < SliderCount; ++i) {
        table[3 * i] = descriptor.sliderMinimums[i];
        table[3 * i + 1] = descriptor.sliderMaximums[i];
        table[3 * i + 2] = descriptor.sliderDefaults[i];
    }
    for (int32_t i = 0; i < CheckCount; ++i) {
        int32_t* row = table + 3 * (SliderCount + i);
        row[0] = 0;
        row[1] = 1;
        row[2] = descriptor.checkDefaults[i] != 0 ? 1 : 0;
    }
    return table;
}

const char* SettingLabel(int32_t setting) {
    const FilterDescriptor& descriptor = *GetFilterTable();
    if (setting >= 0 && setting < SliderCount) return descriptor.sliderLabels[setting];
    if (setting >= SliderCount && setting < kSettingCount) return descriptor.checkLabels[setting - SliderCount];
    return "";
}

void SettleSettings(int32_t* request) {
    PageHost host;
    InitHost(host);
    ApplyRequest(host, request);
    for (int32_t i = 0; i < SliderCount; ++i) request[i] = host.sliderValues[i];
    for (int32_t i = 0; i < CheckCount; ++i) request[SliderCount + i] = host.checkValues[i];
}

bool FilterRgba(RgbaImage in, RgbaOutput out, int32_t width, int32_t height, const int32_t* request) {
    PageHost host;
    InitHost(host);
    ApplyRequest(host, request);

    // The filter works on a copy, so that the write-back can tell which
    // pixels it changed from the values they were made of.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t bytes = pixels * sizeof(YcPixel);
    auto* unfiltered = static_cast<YcPixel*>(std::malloc(bytes));
    auto* image = static_cast<YcPixel*>(std::malloc(bytes));
    auto* scratch = static_cast<YcPixel*>(std::malloc(bytes));
    if (unfiltered == nullptr || image == nullptr || scratch == nullptr) {
        std::free(unfiltered);
        std::free(image);
        std::free(scratch);
        return false;
    }
    const auto row = [](auto rows, int32_t y) { return rows.first + static_cast<ptrdiff_t>(y) * rows.stride; };
    for (int32_t y = 0; y < height; ++y) RgbaRowToYc(row(in, y), unfiltered + static_cast<size_t>(y) * static_cast<size_t>(width), width);
    std::memcpy(image, unfiltered, bytes);
    FrameInfo frame{0, image, scratch, width, height, width};
    host.handle.processFrame(&host.handle, &frame);
    for (int32_t y = 0; y < height; ++y) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width);
        YcRowToRgba(frame.current + at, unfiltered + at, row(in, y), row(out, y), width);
    }
    std::free(unfiltered);
    std::free(image);
    std::free(scratch);
    return true;
}

}  // namespace morvinta::web
