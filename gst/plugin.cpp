// The plug-in GStreamer loads: one element, `morvinta`.
#include <gst/gst.h>

#include "element.h"
#include "morvinta/morvinta.h"

#define PACKAGE "morvinta"
// The version of the library the plug-in holds, as GStreamer wants it: a
// string known when the plug-in is built.
#define MORVINTA_GST_TEXT(x) #x
#define MORVINTA_GST_VERSION_TEXT(major, minor, patch) \
    MORVINTA_GST_TEXT(major) "." MORVINTA_GST_TEXT(minor) "." MORVINTA_GST_TEXT(patch)
#define MORVINTA_GST_VERSION \
    MORVINTA_GST_VERSION_TEXT(MORVINTA_VERSION_MAJOR, MORVINTA_VERSION_MINOR, MORVINTA_VERSION_PATCH)

namespace {

// Rank NONE keeps autoplugging from choosing the element; pipelines must name it.
gboolean PluginInit(GstPlugin* plugin) {
    return gst_element_register(plugin, "morvinta", GST_RANK_NONE, GST_TYPE_MORVINTA);
}

}  // namespace

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, morvinta,
                  "Morvinta edge smoothing for raw video, 8 to 16 bits", PluginInit, MORVINTA_GST_VERSION, "MIT/X11",
                  "Morvinta", "Morvinta project")
