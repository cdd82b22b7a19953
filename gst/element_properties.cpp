#include "element_properties.h"

#include <gst/gst.h>

#include <string>

#include "morvinta/filter_table.h"
#include "morvinta/kit/stream.h"
#include "morvinta/schema/settings_schema.h"

namespace morvinta::gst {
namespace {

struct SliderProperty {
    PropertyId id;
    SliderIndex slider;
    schema::SettingId setting;
};

constexpr SliderProperty kSliderProperties[] = {
    {kPropThresholdA, ThresholdA, schema::SettingId::ThresholdA},
    {kPropThresholdB, ThresholdB, schema::SettingId::ThresholdB},
    {kPropAngleMask, AngleMask, schema::SettingId::AngleMask},
    {kPropStrength, Strength, schema::SettingId::Strength},
    {kPropPasses, PassCount, schema::SettingId::Passes},
};

struct CheckProperty {
    PropertyId id;
    CheckIndex check;
    schema::SettingId setting;
};

constexpr CheckProperty kCheckProperties[] = {
    {kPropShowEdges, ShowEdges, schema::SettingId::ShowEdges},
    {kPropLinkThresholds, LinkThresholds, schema::SettingId::LinkThresholds},
};

// A property's name is the setting's key, its nick the label, its blurb the
// one-line description as a sentence. GLib keeps the pointers (static
// strings), so the blurbs are written once into storage that lasts.
struct Blurbs {
    std::string text[schema::kSettingCount];

    Blurbs() {
        for (const schema::SettingRow& row : schema::kSettingTable) {
            std::string& blurb = text[static_cast<int32_t>(row.id)];
            blurb = row.description;
            if (!blurb.empty()) blurb[0] = static_cast<char>(g_ascii_toupper(blurb[0]));
        }
    }
};

const char* Blurb(schema::SettingId setting) {
    static const Blurbs blurbs;
    return blurbs.text[static_cast<int32_t>(setting)].c_str();
}

GParamSpec* gSpecs[kPropEnd] = {};

constexpr GParamFlags kFlags =
    static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING);

}  // namespace

RequestedSettings DefaultSettings() { return RequestedSettings{kit::DefaultSettings(*GetFilterTable()), 0, false}; }

void InstallProperties(GObjectClass* objectClass) {
    const FilterDescriptor& descriptor = *GetFilterTable();
    const kit::Settings defaults = kit::DefaultSettings(descriptor);
    for (const SliderProperty& p : kSliderProperties) {
        const kit::SliderRange range = kit::RangeOfSlider(descriptor, p.slider);
        const schema::SettingRow& row = schema::Setting(p.setting);
        gSpecs[p.id] = g_param_spec_int(row.key, row.label, Blurb(p.setting), range.minimum, range.maximum,
                                        range.byDefault, kFlags);
    }
    for (const CheckProperty& p : kCheckProperties) {
        const schema::SettingRow& row = schema::Setting(p.setting);
        gSpecs[p.id] = g_param_spec_boolean(row.key, row.label, Blurb(p.setting), kit::CheckValue(defaults, p.check) != 0,
                                            kFlags);
    }
    gSpecs[kPropThreads] = g_param_spec_int("threads", "Threads", "Threads that filter each frame; 0 for one per core",
                                            0, kit::kMaxThreads, 0, kFlags);
    for (guint id = 1; id < kPropEnd; ++id) g_object_class_install_property(objectClass, id, gSpecs[id]);
}

GParamSpec* PropertySpec(PropertyId id) { return gSpecs[id]; }

bool StoreProperty(RequestedSettings& settings, guint id, const GValue* value) {
    for (const SliderProperty& p : kSliderProperties) {
        if (p.id == id) {
            kit::SetSliderValue(settings.filter, p.slider, g_value_get_int(value));
            return true;
        }
    }
    for (const CheckProperty& p : kCheckProperties) {
        if (p.id == id) {
            kit::SetCheckValue(settings.filter, p.check, g_value_get_boolean(value) ? 1 : 0);
            return true;
        }
    }
    if (id == kPropThreads) {
        settings.threads = g_value_get_int(value);
        return true;
    }
    return false;
}

bool LoadProperty(const RequestedSettings& settings, guint id, GValue* value) {
    for (const SliderProperty& p : kSliderProperties) {
        if (p.id == id) {
            g_value_set_int(value, kit::SliderValue(settings.filter, p.slider));
            return true;
        }
    }
    for (const CheckProperty& p : kCheckProperties) {
        if (p.id == id) {
            g_value_set_boolean(value, kit::CheckValue(settings.filter, p.check) != 0);
            return true;
        }
    }
    if (id == kPropThreads) {
        g_value_set_int(value, settings.threads);
        return true;
    }
    return false;
}

}  // namespace morvinta::gst
