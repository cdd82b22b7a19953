/*
 * Fills a Handle so that the filter finds its values and services in the same record, and carries
 * settings between that record and kit::Settings by walking the setting table. InitHandle has to
 * run first, since it sets up the pointers, the services and the starting values. Services get
 * back from a bare filter handle to the record through HandleOf.
 */
#include "test_handle.h"

#include <cstring>
#include <type_traits>

namespace morvinta::testing {

// HandleOf's cast needs the record and its first member to share an address, which standard layout
// guarantees; filter must therefore stay first.
static_assert(std::is_standard_layout<Handle>::value, "services find the Handle from the filter handle");

namespace {

namespace SliderIndex = host::SliderIndex;

int32_t MORVINTA_CDECL CountRefresh(FilterDescriptor* filterHandle) {
    ++HandleOf(filterHandle).refreshCount;
    return 1;
}

// The status is the base plus the slider's index, so slider 1 is reported as kStatusSliderMoved +
// 1. A filter without the callback gets no report.
void ReportMove(Handle& handle, int32_t slider) {
    if (handle.filter.onSettingChanged != nullptr) {
        handle.filter.onSettingChanged(&handle.filter, host::kStatusSliderMoved + slider);
    }
}

}  // namespace

void InitHandle(Handle& handle, const FilterDescriptor& descriptor) {
    // The whole descriptor is copied before its slots are set, as a later copy would overwrite the
    // pointers into this record.
    handle.filter = descriptor;
    std::memset(&handle.services, 0, sizeof handle.services);
    handle.services.refreshWindow = CountRefresh;
    handle.services.runMultiThreaded = nullptr;
    handle.filter.sliderValues = handle.sliderValues;
    handle.filter.checkValues = handle.checkValues;
    handle.filter.services = &handle.services;
    handle.refreshCount = 0;
    handle.runnerContext = nullptr;
    WriteSettings(handle, kit::DefaultSettings());
}

Handle& HandleOf(FilterDescriptor* filterHandle) { return *reinterpret_cast<Handle*>(filterHandle); }

void SetRunner(Handle& handle, RunMultiThreadedFn run, void* context) {
    handle.services.runMultiThreaded = run;
    // Taking the service away also drops its context, so no pointer to a former pool or host stays
    // behind.
    handle.runnerContext = run != nullptr ? context : nullptr;
}

// The host's slots are the table's rows by their Windows control and index;
// a row the Windows host does not carry keeps the table's default.
kit::Settings ReadSettings(const Handle& handle) {
    kit::Settings settings{};
    for (const schema::SettingRow& row : schema::kSettingTable) {
        if (row.hostControl == schema::HostControl::None) continue;
        const bool slider = row.hostControl == schema::HostControl::Slider;
        kit::SetSettingValue(settings, row.id, slider ? handle.sliderValues[row.hostIndex] : handle.checkValues[row.hostIndex]);
    }
    return settings;
}

void WriteSettings(Handle& handle, const kit::Settings& settings) {
    for (const schema::SettingRow& row : schema::kSettingTable) {
        if (row.hostControl == schema::HostControl::None) continue;
        // hostIndex counts within its own control, so the same index may name both a slider and a
        // checkbox.
        int32_t* const slots = row.hostControl == schema::HostControl::Slider ? handle.sliderValues : handle.checkValues;
        slots[row.hostIndex] = kit::SettingValue(settings, row.id);
    }
}

void ApplySettings(Handle& handle, const kit::Settings& settings, schema::ThresholdMove given) {
    // Values go in before the report, because writing them afterwards would undo what the callback
    // changes.
    WriteSettings(handle, settings);
    if (given == schema::ThresholdMove::A) ReportMove(handle, SliderIndex::ThresholdA);
    if (given == schema::ThresholdMove::B) ReportMove(handle, SliderIndex::ThresholdB);
}

}  // namespace morvinta::testing
