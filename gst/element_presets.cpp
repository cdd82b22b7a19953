#include "element_presets.h"

#include <vector>

#include "morvinta/morvinta.h"

namespace morvinta::gst {
namespace {

// One pointer for the whole process, not one per element. While it is null, Load returns FALSE.
LoadPresetFn gLoad = nullptr;

// The index of the preset of this name, or -1.
int PresetIndex(const gchar* name) {
    for (int i = 0; name != nullptr && i < morvinta_preset_count(); ++i) {
        if (g_strcmp0(morvinta_preset_name(i), name) == 0) return i;
    }
    return -1;
}

// A preset sets the sliders (the switches keep their values), so the
// property names are the keys of the library's sliders, in its order.
struct SliderNames {
    std::vector<const gchar*> names;

    SliderNames() {
        for (int i = 0; i < morvinta_setting_count(); ++i) {
            morvinta_setting_info info{};
            info.version = MORVINTA_API_VERSION;
            if (morvinta_setting_describe(i, &info) == MORVINTA_OK && info.kind == MORVINTA_KIND_SLIDER) {
                names.push_back(info.key);
            }
        }
        names.push_back(nullptr);
    }
};

gchar** PresetNames(GstPreset*) {
    const int count = morvinta_preset_count();
    gchar** names = g_new0(gchar*, static_cast<gsize>(count) + 1);
    for (int i = 0; i < count; ++i) names[i] = g_strdup(morvinta_preset_name(i));
    return names;
}

gchar** PropertyNames(GstPreset*) { return g_strdupv(const_cast<gchar**>(PresetPropertyNames())); }

gboolean Load(GstPreset* element, const gchar* name) {
    if (PresetIndex(name) < 0 || gLoad == nullptr) return FALSE;
    return gLoad(GST_ELEMENT(element), name) ? TRUE : FALSE;
}

gboolean Refuse(GstPreset*, const gchar*) { return FALSE; }
gboolean RefuseRename(GstPreset*, const gchar*, const gchar*) { return FALSE; }
gboolean RefuseMeta(GstPreset*, const gchar*, const gchar*, const gchar*) { return FALSE; }

// Each preset's summary is its "comment", the tag applications show beside it.
gboolean Meta(GstPreset*, const gchar* name, const gchar* tag, gchar** value) {
    *value = nullptr;
    const int index = PresetIndex(name);
    if (index < 0 || g_strcmp0(tag, "comment") != 0) return FALSE;
    *value = g_strdup(morvinta_preset_summary(index));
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

const gchar* const* PresetPropertyNames() {
    static const SliderNames sliders;
    return sliders.names.data();
}

}  // namespace morvinta::gst
