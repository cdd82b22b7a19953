#include "element_properties.h"

#include <gst/gst.h>

#include <string>
#include <vector>

namespace morvinta::gst {
namespace {

// The C API takes 0 to 256 threads (MORVINTA_ERROR_BAD_THREADS beyond).
constexpr gint kMostThreads = 256;

// The mutable-playing flag only tells applications that a change is welcome in PLAYING; it adds no
// synchronisation.
constexpr GParamFlags kFlags =
    static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING);

// A setting whose values are named ("smooth|reconstruct") becomes an enum
// registered from its words, value 0 the first, nick the word itself, so
// gst-launch takes method=reconstruct (and the number still). The type is
// "GstMorvinta" and the key in camel case ("GstMorvintaMethod"), apart from
// the GEGL operation's in a process that loads both. GLib keeps the
// values and their strings for the life of the process, as it keeps types.
GType EnumOfChoices(const char* key, const char* choices) {
    std::string typeName = "GstMorvinta";
    bool upper = true;
    for (const char* c = key; *c != '\0'; ++c) {
        if (*c == '-' || *c == '_') {
            upper = true;
            continue;
        }
        typeName += upper ? static_cast<char>(g_ascii_toupper(*c)) : *c;
        upper = false;
    }
    const GType known = g_type_from_name(typeName.c_str());
    if (known != 0) return known;
    gchar** words = g_strsplit(choices, "|", -1);
    const guint count = g_strv_length(words);
    GEnumValue* values = g_new0(GEnumValue, count + 1);  // the last stays {0, null, null}
    for (guint i = 0; i < count; ++i) {
        gchar* name = g_strdup(words[i]);
        if (name[0] != '\0') name[0] = static_cast<gchar>(g_ascii_toupper(name[0]));
        values[i].value = static_cast<gint>(i);
        values[i].value_name = name;
        values[i].value_nick = g_strdup(words[i]);
    }
    g_strfreev(words);
    return g_enum_register_static(g_intern_string(typeName.c_str()), values);
}

GParamSpec* SpecOf(const morvinta_setting_info& info, const char* blurb) {
    if (info.kind == MORVINTA_KIND_SWITCH) {
        return g_param_spec_boolean(info.key, info.label, blurb, info.default_value != 0, kFlags);
    }
    if (info.choices != nullptr) {
        return g_param_spec_enum(info.key, info.label, blurb, EnumOfChoices(info.key, info.choices),
                                 info.default_value, kFlags);
    }
    return g_param_spec_int(info.key, info.label, blurb, info.minimum, info.maximum, info.default_value, kFlags);
}

// The specs, built once from the library's descriptions. GLib keeps the
// name, nick and blurb pointers (static strings): the library's are static,
// and the blurbs, the one-line descriptions as sentences, are kept here for
// the life of the process.
struct Specs {
    std::vector<std::string> blurbs;
    std::vector<GParamSpec*> settings;
    GParamSpec* threads = nullptr;

    Specs() {
        const int32_t count = morvinta_setting_count();
        blurbs.resize(static_cast<size_t>(count));
        settings.resize(static_cast<size_t>(count), nullptr);
        for (int32_t i = 0; i < count; ++i) {
            morvinta_setting_info info{};
            info.version = MORVINTA_API_VERSION;
            if (morvinta_setting_describe(i, &info) != MORVINTA_OK) continue;
            std::string& blurb = blurbs[static_cast<size_t>(i)];
            blurb = info.description;
            if (!blurb.empty()) blurb[0] = static_cast<char>(g_ascii_toupper(blurb[0]));
            settings[static_cast<size_t>(i)] = SpecOf(info, blurb.c_str());
        }
        threads = g_param_spec_int("threads", "Threads", "Threads that filter each frame; 0 for one per core", 0,
                                   kMostThreads, 0, kFlags);
    }
};

const Specs& AllSpecs() {
    static const Specs specs;
    return specs;
}

guint ThreadsId() { return static_cast<guint>(AllSpecs().settings.size()) + 1; }

// The setting behind a property id, or -1.
int32_t SettingOf(guint id) {
    return id >= 1 && id < ThreadsId() ? static_cast<int32_t>(id) - 1 : -1;
}

bool IsSwitch(int32_t setting) {
    return G_IS_PARAM_SPEC_BOOLEAN(AllSpecs().settings[static_cast<size_t>(setting)]);
}

bool IsEnum(int32_t setting) { return G_IS_PARAM_SPEC_ENUM(AllSpecs().settings[static_cast<size_t>(setting)]); }

}  // namespace

RequestedSettings DefaultRequestedSettings() {
    RequestedSettings settings{};
    morvinta_settings_default(&settings.filter, MORVINTA_API_VERSION);
    return settings;
}

void InstallProperties(GObjectClass* objectClass) {
    const Specs& specs = AllSpecs();
    for (size_t i = 0; i < specs.settings.size(); ++i) {
        if (specs.settings[i] != nullptr) g_object_class_install_property(objectClass, guint(i) + 1, specs.settings[i]);
    }
    g_object_class_install_property(objectClass, ThreadsId(), specs.threads);
}

GParamSpec* SettingSpec(int32_t setting) {
    const Specs& specs = AllSpecs();
    return setting >= 0 && size_t(setting) < specs.settings.size() ? specs.settings[size_t(setting)] : nullptr;
}

bool StoreProperty(RequestedSettings& settings, guint id, const GValue* value) {
    if (id == ThreadsId()) {
        settings.threads = g_value_get_int(value);
        return true;
    }
    const int32_t setting = SettingOf(id);
    if (setting < 0) return false;
    // GObject has held the value to the property's range, the library's own.
    const int given = IsSwitch(setting) ? (g_value_get_boolean(value) ? 1 : 0)
                      : IsEnum(setting) ? g_value_get_enum(value)
                                        : g_value_get_int(value);
    morvinta_settings_set(&settings.filter, setting, given);
    if (setting == MORVINTA_SETTING_THRESHOLD_A) settings.givenA = true;
    if (setting == MORVINTA_SETTING_THRESHOLD_B) settings.givenB = true;
    return true;
}

bool LoadProperty(const RequestedSettings& settings, guint id, GValue* value) {
    if (id == ThreadsId()) {
        g_value_set_int(value, settings.threads);
        return true;
    }
    const int32_t setting = SettingOf(id);
    if (setting < 0) return false;
    int held = 0;
    morvinta_settings_get(&settings.filter, setting, &held);
    if (IsSwitch(setting)) {
        g_value_set_boolean(value, held != 0);
    } else if (IsEnum(setting)) {
        g_value_set_enum(value, held);
    } else {
        g_value_set_int(value, held);
    }
    return true;
}

}  // namespace morvinta::gst
