/*
 * Keeps a filter descriptor together with the slider values, check values and services it points
 * to, and moves settings in and out of them. Settings are written to the handle, a lone threshold
 * move is reported through the filter's callback, and reading back afterwards yields whatever the
 * callback left there. The link tracker repeats this from frame to frame on one handle, which must
 * be initialised first.
 */
#include "morvinta/kit/handle.h"

#include <cstring>
#include <type_traits>

namespace morvinta::kit {

static_assert(std::is_standard_layout<Handle>::value, "services find the Handle from the filter handle");

namespace {

int32_t MORVINTA_CDECL CountRefresh(FilterDescriptor* filterHandle) {
    ++HandleOf(filterHandle).refreshCount;
    return 1;
}

void ReportMove(Handle& handle, int32_t slider) {
    if (handle.filter.onSettingChanged != nullptr) {
        handle.filter.onSettingChanged(&handle.filter, kStatusSliderMoved + slider);
    }
}

}  // namespace

void InitHandle(Handle& handle, const FilterDescriptor& descriptor) {
    // The copy comes first, so the pointers set below replace the descriptor's own. They point
    // into this very handle, so a bytewise copy of it would still refer to the original's arrays.
    handle.filter = descriptor;
    std::memset(&handle.services, 0, sizeof handle.services);
    handle.services.refreshWindow = CountRefresh;
    handle.services.runMultiThreaded = nullptr;
    handle.filter.sliderValues = handle.sliderValues;
    handle.filter.checkValues = handle.checkValues;
    handle.filter.services = &handle.services;
    handle.refreshCount = 0;
    handle.runnerContext = nullptr;
    WriteSettings(handle, DefaultSettings(descriptor));
}

// The cast holds only while the filter is the first member of Handle and the pointer comes from a
// Handle, not from a bare descriptor.
Handle& HandleOf(FilterDescriptor* filterHandle) { return *reinterpret_cast<Handle*>(filterHandle); }

void SetRunner(Handle& handle, RunMultiThreadedFn run, void* context) {
    handle.services.runMultiThreaded = run;
    handle.runnerContext = run != nullptr ? context : nullptr;
}

Settings ReadSettings(const Handle& handle) {
    Settings settings{};
    for (int32_t slider = 0; slider < SliderCount; ++slider) {
        SetSliderValue(settings, slider, handle.sliderValues[slider]);
    }
    for (int32_t check = 0; check < CheckCount; ++check) SetCheckValue(settings, check, handle.checkValues[check]);
    return settings;
}

void WriteSettings(Handle& handle, const Settings& settings) {
    for (int32_t slider = 0; slider < SliderCount; ++slider) {
        handle.sliderValues[slider] = SliderValue(settings, slider);
    }
    for (int32_t check = 0; check < CheckCount; ++check) handle.checkValues[check] = CheckValue(settings, check);
}

void ApplySettings(Handle& handle, const Settings& settings, LoneThreshold lone) {
    // Values are written before the report, so the callback sees the new settings.
    WriteSettings(handle, settings);
    if (lone == LoneThreshold::A) ReportMove(handle, ThresholdA);
    if (lone == LoneThreshold::B) ReportMove(handle, ThresholdB);
}

Settings SettledSettings(const FilterDescriptor& descriptor, const Settings& settings, LoneThreshold lone) {
    Handle handle;
    InitHandle(handle, descriptor);
    ApplySettings(handle, settings, lone);
    return ReadSettings(handle);
}

void InitLinkTracker(LinkTracker& tracker, const FilterDescriptor& descriptor) {
    InitHandle(tracker.handle, descriptor);
    tracker.primed = false;
    tracker.handedA = 0;
    tracker.handedB = 0;
}

Settings TrackFrameSettings(LinkTracker& tracker, const Settings& handed) {
    const Settings given = ClampSettings(tracker.handle.filter, handed);
    // The first call counts both thresholds as moved, so neither is lone and no move is reported.
    const bool movedA = !tracker.primed || given.thresholdA != tracker.handedA;
    const bool movedB = !tracker.primed || given.thresholdB != tracker.handedB;
    // Unchanged thresholds keep what the link made of them; the rest is
    // taken as handed.
    Settings next = given;
    const Settings last = ReadSettings(tracker.handle);
    if (!movedA) next.thresholdA = last.thresholdA;
    if (!movedB) next.thresholdB = last.thresholdB;
    LoneThreshold lone = LoneThreshold::None;
    if (movedA != movedB) lone = movedA ? LoneThreshold::A : LoneThreshold::B;
    ApplySettings(tracker.handle, next, lone);
    tracker.primed = true;
    // Stores the handed values, not the settled ones. If A goes from 10 to 12 while B is handed as
    // 20 and the callback makes B 22, handing 12 and 20 again counts as no move and B stays 22.
    tracker.handedA = given.thresholdA;
    tracker.handedB = given.thresholdB;
    return ReadSettings(tracker.handle);
}

}  // namespace morvinta::kit
