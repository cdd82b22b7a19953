// The element's properties: one for each of the library's settings, named,
// described, ranged and defaulted as morvinta_setting_describe gives them
// (a setting with named values an enum of its words),
// and the thread count.
#ifndef MORVINTA_GST_ELEMENT_PROPERTIES_H
#define MORVINTA_GST_ELEMENT_PROPERTIES_H

#include <glib-object.h>

#include <cstdint>

#include "morvinta/morvinta.h"

namespace morvinta::gst {

// What the application asked for, as a whole; a frame takes one copy of it.
struct RequestedSettings {
    morvinta_settings filter;
    int32_t threads = 0;  // 0: one per core
    // Both thresholds were set at once (a preset): the next frame takes them
    // as they stand rather than letting the link carry one that changed alone.
    bool thresholdsTogether = false;
    // Which thresholds the application set before the first frame: those are
    // given at once, as options on a command line are.
    bool givenA = false;
    bool givenB = false;
};

// The library's defaults, threads 0.
RequestedSettings DefaultRequestedSettings();

// Installs every property on the element's class. Setting i of the library
// is property i + 1; the thread count comes after the settings.
void InstallProperties(GObjectClass* objectClass);

// The property's GParamSpec of a setting, once installed (for change
// notifications); null for a number that is not a setting.
GParamSpec* SettingSpec(int32_t setting);

// Copies a property value into `settings` or out of it; false for an id that
// is not ours.
bool StoreProperty(RequestedSettings& settings, guint id, const GValue* value);
bool LoadProperty(const RequestedSettings& settings, guint id, GValue* value);

}  // namespace morvinta::gst

#endif  // MORVINTA_GST_ELEMENT_PROPERTIES_H
