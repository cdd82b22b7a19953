// The Windows host's filter handle, emulated for tests: a copy of the
// descriptor with the three host slots pointing at the test's slider values,
// checkbox values and services, all held in one record. Production code runs
// the engine through its own frame types; the tests of the Windows binding,
// and the references that go through ProcessFrame, drive it so.
#ifndef MORVINTA_TESTS_TEST_HANDLE_H
#define MORVINTA_TESTS_TEST_HANDLE_H

#include <cstdint>

#include "morvinta/host.h"
#include "morvinta/kit/settings.h"

namespace morvinta::testing {

struct Handle {
    FilterDescriptor filter;  // first, so that a service finds the Handle from the filter handle
    int32_t sliderValues[host::kSliderCount];
    int32_t checkValues[host::kCheckCount];
    HostServices services;
    int32_t refreshCount;  // calls of RefreshWindow so far
    void* runnerContext;   // what the RunMultiThreaded service runs on (a pool), or null

    // The three slots point into the record itself, so it is never copied.
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

// Copies the descriptor, takes the table's defaults and points slots 17, 18
// and 24 at the record's own values and services. RefreshWindow counts its
// calls; RunMultiThreaded is null, so that the filter runs on the calling
// thread.
void InitHandle(Handle& handle, const FilterDescriptor& descriptor);

// The Handle that a filter handle made by InitHandle belongs to.
Handle& HandleOf(FilterDescriptor* filterHandle);

// Offers `run` as RunMultiThreaded, with `context` for it to find through
// HandleOf(...).runnerContext; a null `run` takes the service away.
void SetRunner(Handle& handle, RunMultiThreadedFn run, void* context);

// The seven values as they stand in the handle.
kit::Settings ReadSettings(const Handle& handle);

// Writes all seven values as they are, without the link.
void WriteSettings(Handle& handle, const kit::Settings& settings);

// Sets the values as a user does in the host's window: everything is
// written, then a lone threshold is reported to the filter's OnSettingChanged
// as a moved slider, so that with the link ticked the other one follows.
void ApplySettings(Handle& handle, const kit::Settings& settings, schema::ThresholdMove given);

}  // namespace morvinta::testing

#endif  // MORVINTA_TESTS_TEST_HANDLE_H
