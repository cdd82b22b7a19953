#include "filter_settings.h"

#include <obs-module.h>

#include <cstring>

namespace morvinta::obs {
namespace {

morvinta_setting_info Describe(int setting) {
    morvinta_setting_info info{};
    info.version = MORVINTA_API_VERSION;
    morvinta_setting_describe(setting, &info);
    return info;
}

std::string SettingTextKey(const char* key, const char* what) { return std::string(key) + "." + what; }

// A setting whose values are named is a list of its words, each holding its
// number, value 0 the first: the settings keep the number, as scene
// collections saved when it was a slider hold it.
obs_property_t* AddChoices(obs_properties_t* props, const morvinta_setting_info& info, const char* label) {
    obs_property_t* p = obs_properties_add_list(props, info.key, label, OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_INT);
    const char* word = info.choices;
    for (long long value = 0;; ++value) {
        const char* end = std::strchr(word, '|');
        const std::string shown = end != nullptr ? std::string(word, end) : std::string(word);
        const std::string key = SettingTextKey(info.key, shown.c_str());
        obs_property_list_add_int(p, Text(key.c_str(), shown.c_str()), value);
        if (end == nullptr) break;
        word = end + 1;
    }
    return p;
}

// OBS keeps the property's strings itself, so these may be temporaries.
void AddSetting(obs_properties_t* props, int setting) {
    const morvinta_setting_info info = Describe(setting);
    if (info.key == nullptr) return;
    const std::string label = SettingTextKey(info.key, "Label");
    const std::string details = SettingTextKey(info.key, "Details");
    const char* shownLabel = Text(label.c_str(), info.label);
    obs_property_t* p = info.kind == MORVINTA_KIND_SWITCH ? obs_properties_add_bool(props, info.key, shownLabel)
                        : info.choices != nullptr
                            ? AddChoices(props, info, shownLabel)
                            : obs_properties_add_int_slider(props, info.key, shownLabel, info.minimum, info.maximum, 1);
    std::string tip = Text(details.c_str(), info.details);
    if (info.unit[0] != '\0') {
        const std::string unit = SettingTextKey(info.key, "Unit");
        tip = std::string("(") + Text(unit.c_str(), info.unit) + ") " + tip;
    }
    obs_property_set_long_description(p, tip.c_str());
}

// The panel shows a preset's values as soon as it is chosen; Settle, on the
// update that follows, makes the same choice and resets the link.
bool PresetChosen(void*, obs_properties_t*, obs_property_t*, obs_data_t* data) {
    const char* name = obs_data_get_string(data, kPresetKey);
    morvinta_settings values;
    morvinta_settings_default(&values, MORVINTA_API_VERSION);
    if (morvinta_settings_preset(&values, name) != MORVINTA_OK) return false;
    bool changed = false;
    for (int s = 0; s < morvinta_setting_count(); ++s) {
        const morvinta_setting_info info = Describe(s);
        if (info.kind == MORVINTA_KIND_SWITCH) continue;
        int value = 0;
        morvinta_settings_get(&values, s, &value);
        if (obs_data_get_int(data, info.key) != value) {
            obs_data_set_int(data, info.key, value);
            changed = true;
        }
    }
    return changed;
}

// A threshold moved alone, with the link on, carries the other: here for the
// panel, so that the other slider follows at once; Settle, at the update
// that follows, finds both moved and keeps them. When OBS applies the
// settings to a panel just opened, nothing has moved.
bool ThresholdMoved(void* priv, obs_properties_t*, obs_property_t*, obs_data_t* data) {
    auto* settler = static_cast<Settler*>(priv);
    if (settler == nullptr || !obs_data_get_bool(data, "link-thresholds")) return false;
    const long long a = obs_data_get_int(data, "threshold-a"), b = obs_data_get_int(data, "threshold-b");
    std::lock_guard<std::mutex> hold(settler->shownLock);
    if (a != settler->shownA && b == settler->shownB) {
        obs_data_set_int(data, "threshold-b", a);
    } else if (b != settler->shownB && a == settler->shownA) {
        obs_data_set_int(data, "threshold-a", b);
    } else {
        return false;
    }
    return true;
}

morvinta_settings Read(obs_data_t* data) {
    morvinta_settings s;
    morvinta_settings_default(&s, MORVINTA_API_VERSION);
    for (int i = 0; i < morvinta_setting_count(); ++i) {
        const morvinta_setting_info info = Describe(i);
        // Held to the range here, as a scene collection edited by hand may hold anything.
        long long v = info.kind == MORVINTA_KIND_SWITCH ? (obs_data_get_bool(data, info.key) ? 1 : 0)
                                                         : obs_data_get_int(data, info.key);
        if (v < info.minimum) v = info.minimum;
        if (v > info.maximum) v = info.maximum;
        morvinta_settings_set(&s, i, static_cast<int>(v));
    }
    return s;
}

}  // namespace

const char* Text(const char* key, const char* fallback) {
    const char* found = nullptr;
    return obs_module_get_string(key, &found) && found != nullptr ? found : fallback;
}

void SetDefaults(obs_data_t* data) {
    for (int i = 0; i < morvinta_setting_count(); ++i) {
        const morvinta_setting_info info = Describe(i);
        if (info.kind == MORVINTA_KIND_SWITCH) {
            obs_data_set_default_bool(data, info.key, info.default_value != 0);
        } else {
            obs_data_set_default_int(data, info.key, info.default_value);
        }
    }
    obs_data_set_default_string(data, kPresetKey, morvinta_preset_name(0));
}

obs_properties_t* MakeProperties(Settler* settler) {
    obs_properties_t* props = obs_properties_create();
    obs_property_t* presets = obs_properties_add_list(props, kPresetKey, Text("Preset", "Preset"), OBS_COMBO_TYPE_LIST,
                                                      OBS_COMBO_FORMAT_STRING);
    for (int i = 0; i < morvinta_preset_count(); ++i) {
        const char* name = morvinta_preset_name(i);
        const std::string key = std::string("Preset.") + name;
        const std::string shown = std::string(name) + ": " + morvinta_preset_summary(i);
        obs_property_list_add_string(presets, Text(key.c_str(), shown.c_str()), name);
    }
    obs_property_list_add_string(presets, Text("Preset.custom", "custom: values of one's own"), kCustomPreset);
    obs_property_set_long_description(
        presets, Text("Preset.Details", "Sets the method and the sliders for a kind of picture; the check boxes keep theirs."));
    obs_property_set_modified_callback2(presets, PresetChosen, nullptr);
    for (int i = 0; i < morvinta_setting_count(); ++i) AddSetting(props, i);
    for (const char* key : {"threshold-a", "threshold-b"}) {
        obs_property_t* p = obs_properties_get(props, key);
        if (p != nullptr) obs_property_set_modified_callback2(p, ThresholdMoved, settler);
    }
    return props;
}

morvinta_settings Settle(Settler& settler, obs_data_t* data) {
    if (settler.link == nullptr) morvinta_link_new(&settler.link);
    morvinta_settings handed = Read(data);
    const std::string preset = obs_data_get_string(data, kPresetKey);
    // A preset counts when it was set and is not the one the values matched
    // last time (its default, "default", would otherwise undo the values a
    // source was made with).
    const bool chosen = obs_data_has_user_value(data, kPresetKey) && preset != settler.preset;
    if (chosen && preset != kCustomPreset &&
        morvinta_settings_preset(&handed, preset.c_str()) == MORVINTA_OK) {
        // A preset sets both thresholds at once: the link takes them as they are.
        morvinta_link_reset(settler.link);
    }
    morvinta_settings used = handed;
    if (settler.link == nullptr || morvinta_link_next(settler.link, &handed, &used) != MORVINTA_OK) used = handed;
    for (int i = 0; i < morvinta_setting_count(); ++i) {
        const morvinta_setting_info info = Describe(i);
        if (info.kind == MORVINTA_KIND_SWITCH) continue;
        int value = 0;
        morvinta_settings_get(&used, i, &value);
        if (obs_data_get_int(data, info.key) != value) obs_data_set_int(data, info.key, value);
    }
    {
        std::lock_guard<std::mutex> hold(settler.shownLock);
        settler.shownA = used.threshold_a;
        settler.shownB = used.threshold_b;
    }
    const int matching = morvinta_settings_matching_preset(&used);
    settler.preset = matching >= 0 ? morvinta_preset_name(matching) : kCustomPreset;
    if (settler.preset != obs_data_get_string(data, kPresetKey)) obs_data_set_string(data, kPresetKey, settler.preset.c_str());
    used.link_thresholds = 0;
    return used;
}

}  // namespace morvinta::obs
