#include "element_properties.h"

#include <gst/gst.h>

#include "morvinta/kit/stream.h"
#include "morvinta/schema/settings_schema.h"

namespace morvinta::gst {
namespace {

using schema::SettingId;

struct SliderProperty {
    PropertyId id;
    SettingId slider;
    const char* name;
    const char* nick;
    const char* blurb;
};

constexpr SliderProperty kSliderProperties[] = {
    {kPropThresholdA, SettingId::ThresholdA, "threshold-a", "Gradient threshold",
     "Gradient an edge must reach, in units of 16 luma steps out of 4096"},
    {kPropThresholdB, SettingId::ThresholdB, "threshold-b", "Contrast threshold",
     "Contrast an edge must reach, in units of 16 luma steps out of 4096"},
    {kPropAngleMask, SettingId::AngleMask, "angle-mask", "Angle mask",
     "Edges within this many degrees of horizontal or vertical are left alone; 0 turns the mask off"},
    {kPropStrength, SettingId::Strength, "strength", "Strength", "Weight of the four neighbours in the blend, out of 256"},
    {kPropPasses, SettingId::Passes, "passes", "Passes", "Smoothing passes over each frame"},
};

struct CheckProperty {
    PropertyId id;
    SettingId check;
    const char* name;
    const char* nick;
    const char* blurb;
};

constexpr CheckProperty kCheckProperties[] = {
    {kPropShowEdges, SettingId::ShowEdges, "show-edges", "Show edges",
     "Output the edge map (white where a pixel would be blended) instead of the smoothed picture"},
    {kPropLinkThresholds, SettingId::LinkThresholds, "link-thresholds", "Link thresholds",
     "When only one threshold changes between two frames, the other takes the same value"},
};

GParamSpec* gSpecs[kPropEnd] = {};

constexpr GParamFlags kFlags =
    static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING);

}  // namespace

RequestedSettings DefaultSettings() { return RequestedSettings{kit::DefaultSettings(), 0, false}; }

void InstallProperties(GObjectClass* objectClass) {
    for (const SliderProperty& p : kSliderProperties) {
        const schema::SettingRow& row = schema::Setting(p.slider);
        gSpecs[p.id] = g_param_spec_int(p.name, p.nick, p.blurb, row.minimum, row.maximum, row.byDefault, kFlags);
    }
    for (const CheckProperty& p : kCheckProperties) {
        gSpecs[p.id] = g_param_spec_boolean(p.name, p.nick, p.blurb, schema::Setting(p.check).byDefault != 0, kFlags);
    }
    gSpecs[kPropThreads] = g_param_spec_int("threads", "Threads", "Threads that filter each frame; 0 for one per core",
                                            0, kit::kMaxThreads, 0, kFlags);
    for (guint id = 1; id < kPropEnd; ++id) g_object_class_install_property(objectClass, id, gSpecs[id]);
}

GParamSpec* PropertySpec(PropertyId id) { return gSpecs[id]; }

bool StoreProperty(RequestedSettings& settings, guint id, const GValue* value) {
    for (const SliderProperty& p : kSliderProperties) {
        if (p.id == id) {
            kit::SetSettingValue(settings.filter, p.slider, g_value_get_int(value));
            return true;
        }
    }
    for (const CheckProperty& p : kCheckProperties) {
        if (p.id == id) {
            kit::SetSettingValue(settings.filter, p.check, g_value_get_boolean(value) ? 1 : 0);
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
            g_value_set_int(value, kit::SettingValue(settings.filter, p.slider));
            return true;
        }
    }
    for (const CheckProperty& p : kCheckProperties) {
        if (p.id == id) {
            g_value_set_boolean(value, kit::SettingValue(settings.filter, p.check) != 0);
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
