// The element's properties: one for each of the filter's seven settings, with
// the ranges and defaults of the filter's own descriptor, and the thread count.
#ifndef MORVINTA_GST_ELEMENT_PROPERTIES_H
#define MORVINTA_GST_ELEMENT_PROPERTIES_H

#include <glib-object.h>

#include <cstdint>

#include "morvinta/kit/settings.h"

namespace morvinta::gst {

// What the application asked for, as a whole; a frame takes one copy of it.
struct RequestedSettings {
    kit::Settings filter;
    int32_t threads;  // 0: one per core
    // Both thresholds were set at once (a preset): the next frame takes them
    // as they stand rather than letting the link carry one that changed alone.
    bool thresholdsTogether = false;
};

// Property ids, counted from 1 as GObject wants.
enum PropertyId : guint {
    kPropThresholdA = 1,
    kPropThresholdB,
    kPropAngleMask,
    kPropStrength,
    kPropPasses,
    kPropShowEdges,
    kPropLinkThresholds,
    kPropThreads,
    kPropEnd,
};

// The descriptor's defaults, threads 0.
RequestedSettings DefaultSettings();

// Installs every property on the element's class.
void InstallProperties(GObjectClass* objectClass);

// The property's GParamSpec, once installed (for change notifications).
GParamSpec* PropertySpec(PropertyId id);

// Copies a property value into `settings` or out of it; false for an id that
// is not ours.
bool StoreProperty(RequestedSettings& settings, guint id, const GValue* value);
bool LoadProperty(const RequestedSettings& settings, guint id, GValue* value);

}  // namespace morvinta::gst

#endif  // MORVINTA_GST_ELEMENT_PROPERTIES_H
