#include "tool_host.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_standard_layout<ToolHost>::value, "services find the host from the handle");

namespace {

struct BandRun {
    BandWorker worker;
    FilterDescriptor* handle;
    FrameInfo* frame;
};

void CallBandWorker(void* context, int32_t index, int32_t count) {
    const BandRun* run = static_cast<const BandRun*>(context);
    run->worker(index, count, run->handle, run->frame);
}

ToolHost& HostOfHandle(FilterDescriptor* handle) { return *reinterpret_cast<ToolHost*>(handle); }

int32_t MORVINTA_CDECL RunOnPool(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame) {
    BandRun run{worker, handle, frame};
    RunOnThreadPool(*HostOfHandle(handle).pool, CallBandWorker, &run);
    return 1;
}

// Nothing to redraw: the tool has no settings window.
int32_t MORVINTA_CDECL IgnoreRefresh(FilterDescriptor*) { return 1; }

void MoveSlider(ToolHost& host, int32_t slider, int32_t value) {
    host.sliderValues[slider] = value;
    if (host.handle.onSettingChanged != nullptr) {
        host.handle.onSettingChanged(&host.handle, kStatusSliderMoved + slider);
    }
}

}  // namespace

FilterSettings DefaultSettings(const FilterDescriptor& descriptor) {
    FilterSettings settings;
    settings.thresholdA = -1;
    settings.thresholdB = -1;
    settings.angleMask = descriptor.sliderDefaults[AngleMask];
    settings.strength = descriptor.sliderDefaults[Strength];
    settings.passCount = descriptor.sliderDefaults[PassCount];
    settings.showEdges = descriptor.checkDefaults[ShowEdges] != 0;
    return settings;
}

void InitToolHost(ToolHost& host, const FilterDescriptor& descriptor, ThreadPool& pool) {
    host.handle = descriptor;
    for (int32_t i = 0; i < SliderCount; ++i) host.sliderValues[i] = descriptor.sliderDefaults[i];
    for (int32_t i = 0; i < CheckCount; ++i) host.checkValues[i] = descriptor.checkDefaults[i];
    std::memset(&host.services, 0, sizeof host.services);
    host.services.refreshWindow = IgnoreRefresh;
    host.services.runMultiThreaded = RunOnPool;
    host.handle.sliderValues = host.sliderValues;
    host.handle.checkValues = host.checkValues;
    host.handle.services = &host.services;
    host.pool = &pool;
    host.level = nullptr;
}

void ChooseCpuLevel(ToolHost& host, const morvinta::engine::KernelLevel& level) { host.level = &level; }

void ApplySettings(ToolHost& host, const FilterSettings& settings) {
    const bool givenA = settings.thresholdA >= 0, givenB = settings.thresholdB >= 0;
    if (givenA && givenB) {
        host.sliderValues[ThresholdA] = settings.thresholdA;
        host.sliderValues[ThresholdB] = settings.thresholdB;
    } else if (givenA) {
        MoveSlider(host, ThresholdA, settings.thresholdA);
    } else if (givenB) {
        MoveSlider(host, ThresholdB, settings.thresholdB);
    }
    host.sliderValues[AngleMask] = settings.angleMask;
    host.sliderValues[Strength] = settings.strength;
    host.sliderValues[PassCount] = settings.passCount;
    host.checkValues[ShowEdges] = settings.showEdges ? 1 : 0;
}

const YcPixel* FilterImage(ToolHost& host, YcPixel* image, YcPixel* scratch, int32_t width, int32_t height) {
    FrameInfo frame{0, image, scratch, width, height, width};
    if (host.level != nullptr) {
        morvinta::engine::RunFrameAtLevel(*host.level, &host.handle, &frame);
    } else {
        host.handle.processFrame(&host.handle, &frame);
    }
    return frame.current;
}
