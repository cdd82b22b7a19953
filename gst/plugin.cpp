// The plug-in GStreamer loads: one element, `morvinta`.
#include <gst/gst.h>

#include "element.h"
#include "morvinta/version.h"

// GST_PLUGIN_DEFINE reads this macro, so it must be defined before that line.
#define PACKAGE "morvinta"

namespace {

// Rank NONE keeps autoplugging from choosing the element; pipelines must name it.
gboolean PluginInit(GstPlugin* plugin) {
    return gst_element_register(plugin, "morvinta", GST_RANK_NONE, GST_TYPE_MORVINTA);
}

}  // namespace

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, morvinta,
                  "Morvinta edge smoothing for raw video, 8 to 16 bits", PluginInit, MORVINTA_VERSION, "MIT/X11",
                  "Morvinta", "Morvinta project")
