// The element's presets through GStreamer's own preset interface, so that
// applications list them: the library's presets, each with its summary as
// the preset's "comment". They are the element's own and read-only: saving,
// renaming, deleting and changing their meta data are refused.
#ifndef MORVINTA_GST_ELEMENT_PRESETS_H
#define MORVINTA_GST_ELEMENT_PRESETS_H

#include <gst/gst.h>

namespace morvinta::gst {

// Sets the element's slider properties to the values of the named preset,
// one the library has; false when the library refuses it.
using LoadPresetFn = bool (*)(GstElement* element, const char* name);

// Fills the interface; `load` does what loading a preset means for the element.
void InitPresetInterface(GstPresetInterface* iface, LoadPresetFn load);

// The properties a preset sets, null-terminated: every slider.
const gchar* const* PresetPropertyNames();

}  // namespace morvinta::gst

#endif  // MORVINTA_GST_ELEMENT_PRESETS_H
