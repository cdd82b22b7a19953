// The filter handle a host hands to the filter's callbacks: a copy of the
// descriptor with the three host slots pointing at the host's slider values,
// checkbox values and services, all held in one record.
#ifndef MORVINTA_KIT_HANDLE_H
#define MORVINTA_KIT_HANDLE_H

#include <cstdint>

#include "morvinta/host.h"
#include "morvinta/kit/settings.h"

namespace morvinta::kit {

struct Handle {
    FilterDescriptor filter;  // first, so that a service finds the Handle from the filter handle
    int32_t sliderValues[SliderCount];
    int32_t checkValues[CheckCount];
    HostServices services;
    int32_t refreshCount;  // calls of RefreshWindow so far
    void* runnerContext;   // what the RunMultiThreaded service runs on (a pool), or null

    // The three slots point into the record itself, so it is never copied.
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

// Copies the descriptor, takes its defaults and points slots 17, 18 and 24 at
// the record's own values and services. RefreshWindow counts its calls;
// RunMultiThreaded is null, so that the filter runs on the calling thread.
void InitHandle(Handle& handle, const FilterDescriptor& descriptor);

// The Handle that a filter handle made by InitHandle belongs to.
Handle& HandleOf(FilterDescriptor* filterHandle);

// Offers `run` as RunMultiThreaded, with `context` for it to find through
// HandleOf(...).runnerContext; a null `run` takes the service away.
void SetRunner(Handle& handle, RunMultiThreadedFn run, void* context);

// The seven values as they stand in the handle.
Settings ReadSettings(const Handle& handle);

// Writes all seven values as they are, without the link.
void WriteSettings(Handle& handle, const Settings& settings);

// Sets the values as a user does in the host's window: everything is
// written, then a lone threshold is reported to the filter's OnSettingChanged
// as a moved slider, so that with the link ticked the other one follows.
void ApplySettings(Handle& handle, const Settings& settings, LoneThreshold lone);

// The values the filter runs with when a user sets `settings` so in the
// host's window (ApplySettings in a handle of `descriptor`'s own): a lone
// threshold carried to the other while the link is ticked. What a command
// line or a page hands over settles here once, before the frames.
Settings SettledSettings(const FilterDescriptor& descriptor, const Settings& settings, LoneThreshold lone);

// For hosts that hand over every value at every frame (a plug-in parameter
// list, element properties): it tells which threshold the user moved by
// comparing with the last frame's values. With the link ticked, a threshold
// that changed alone carries the other one with it through OnSettingChanged;
// when both changed, each keeps its value. An unchanged value keeps what the
// link last made of it, as the host's slider would.
//
// One tracker per filter instance, owned by the host; it keeps no global
// state. Call TrackFrameSettings under whatever lock guards the host's
// values and filter the frame with the snapshot it returns.
struct LinkTracker {
    Handle handle;          // the values as the filter last left them
    bool primed;            // false until the first frame
    int32_t handedA;        // the thresholds as handed over last time
    int32_t handedB;
};

void InitLinkTracker(LinkTracker& tracker, const FilterDescriptor& descriptor);

// The settings to filter this frame with, given everything the host handed
// over for it. The first frame takes every value as handed.
Settings TrackFrameSettings(LinkTracker& tracker, const Settings& handed);

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_HANDLE_H
