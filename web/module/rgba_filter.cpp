#include "rgba_filter.h"

#include <cstdlib>
#include <cstring>

#include "morvinta/engine.h"
#include "morvinta/filter_table.h"
#include "morvinta/host.h"
#include "yc_convert.h"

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

bool SamePixel(YcPixel a, YcPixel b) { return a.y == b.y && a.cb == b.cb && a.cr == b.cr; }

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

bool FilterRgba(const uint8_t* in, uint8_t* out, int32_t width, int32_t height, const int32_t* request) {
    PageHost host;
    InitHost(host);
    ApplyRequest(host, request);

    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    auto* image = static_cast<YcPixel*>(std::malloc(pixels * sizeof(YcPixel)));
    auto* scratch = static_cast<YcPixel*>(std::malloc(pixels * sizeof(YcPixel)));
    if (image == nullptr || scratch == nullptr) {
        std::free(image);
        std::free(scratch);
        return false;
    }
    for (size_t i = 0; i < pixels; ++i) image[i] = RgbToYc(in[4 * i], in[4 * i + 1], in[4 * i + 2], 255);
    FrameInfo frame{0, image, scratch, width, height, width};
    host.handle.processFrame(&host.handle, &frame);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* from = in + 4 * i;
        uint8_t* to = out + 4 * i;
        std::memcpy(to, from, 4);
        if (SamePixel(frame.current[i], RgbToYc(from[0], from[1], from[2], 255))) continue;
        int32_t rgb[3];
        YcToRgb(frame.current[i], 255, rgb);
        for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>(rgb[c]);
    }
    std::free(image);
    std::free(scratch);
    return true;
}

}  // namespace morvinta::web
