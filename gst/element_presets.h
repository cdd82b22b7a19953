// The element's presets through GStreamer's own preset interface, so that
// applications list them: the kit's table, each with its summary as the
// preset's "comment". They are the element's own and read-only: saving,
// renaming, deleting and changing their meta data are refused.
#ifndef MORVINTA_GST_ELEMENT_PRESETS_H
#define MORVINTA_GST_ELEMENT_PRESETS_H

#include <gst/gst.h>

#include "morvinta/kit/presets.h"

namespace morvinta::gst {

// Sets the element's five slider properties to the preset's values.
using LoadPresetFn = void (*)(GstElement* element, const kit::Preset& preset);

// Fills the interface; `load` does what loading a preset means for the element.
void InitPresetInterface(GstPresetInterface* iface, LoadPresetFn load);

// The properties a preset sets, null-terminated.
const gchar* const* PresetPropertyNames();

}  // namespace morvinta::gst

#endif  // MORVINTA_GST_ELEMENT_PRESETS_H
