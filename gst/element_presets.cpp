/*
 * Answers GStreamer's preset calls from the kit's table, looking each preset up by name when
 * asked. InitPresetInterface has to run first, because loading goes through the function it
 * stores: Load finds the preset and passes it on to that function, which changes the element.
 */
#include "element_presets.h"

namespace morvinta::gst {
namespace {

// One pointer for the whole process, not one per element. While it is null, Load returns FALSE.
LoadPresetFn gLoad = nullptr;

constexpr const gchar* kPropertyNames[] = {"threshold-a", "threshold-b", "angle-mask", "strength", "passes", nullptr};

gchar** PresetNames(GstPreset*) {
    // The extra zeroed slot ends the list, and the caller frees the array with its copied strings.
    gchar** names = g_new0(gchar*, static_cast<gsize>(kit::PresetCount()) + 1);
    for (int32_t i = 0; i < kit::PresetCount(); ++i) names[i] = g_strdup(kit::PresetAt(i)->name);
    return names;
}

gchar** PropertyNames(GstPreset*) { return g_strdupv(const_cast<gchar**>(kPropertyNames)); }

gboolean Load(GstPreset* element, const gchar* name) {
    const kit::Preset* preset = kit::FindPreset(name);
    if (preset == nullptr || gLoad == nullptr) return FALSE;
    gLoad(GST_ELEMENT(element), *preset);
    return TRUE;
}

gboolean Refuse(GstPreset*, const gchar*) { return FALSE; }
gboolean RefuseRename(GstPreset*, const gchar*, const gchar*) { return FALSE; }
gboolean RefuseMeta(GstPreset*, const gchar*, const gchar*, const gchar*) { return FALSE; }

// Each preset's summary is its "comment", the tag applications show beside it.
gboolean Meta(GstPreset*, const gchar* name, const gchar* tag, gchar** value) {
    *value = nullptr;
    const kit::Preset* preset = kit::FindPreset(name);
    // An unknown preset or another tag leaves the null set above, so the caller has nothing to
    // free.
    if (preset == nullptr || g_strcmp0(tag, "comment") != 0) return FALSE;
    *value = g_strdup(preset->summary);
    return TRUE;
}

}  // namespace

void InitPresetInterface(GstPresetInterface* iface, LoadPresetFn load) {
    gLoad = load;
    iface->get_preset_names = PresetNames;
    iface->get_property_names = PropertyNames;
    iface->load_preset = Load;
    iface->save_preset = Refuse;
    iface->rename_preset = RefuseRename;
    iface->delete_preset = Refuse;
    iface->set_meta = RefuseMeta;
    iface->get_meta = Meta;
}

const gchar* const* PresetPropertyNames() { return kPropertyNames; }

}  // namespace morvinta::gst
