#include "element.h"

#include <gst/video/video.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <string>

#include "element_filter.h"
#include "element_presets.h"
#include "element_properties.h"
#include "frame_checks.h"
#include "morvinta/morvinta.h"
#include "video_formats.h"

GST_DEBUG_CATEGORY_STATIC(morvinta_debug);
#define GST_CAT_DEFAULT morvinta_debug

namespace morvinta::gst {

// Everything one element keeps; two elements share nothing.
struct ElementState {
    std::mutex lock;  // guards `requested`, which the application may change while frames flow
    RequestedSettings requested = DefaultRequestedSettings();
    // The streaming thread's own:
    ElementFilter filter;
    GstCaps* refusedCaps = nullptr;  // the caps last refused, so that an error is said once

    ~ElementState() { gst_caps_replace(&refusedCaps, nullptr); }
};

}  // namespace morvinta::gst

// The state lives inside the instance, built in place when GObject makes the
// instance and taken down when it is finalized.
struct _GstMorvinta {
    GstVideoFilter parent;
    morvinta::gst::ElementState state;
};

namespace {

void InitPresets(gpointer iface, gpointer);

}  // namespace

G_DEFINE_TYPE_WITH_CODE(GstMorvinta, gst_morvinta, GST_TYPE_VIDEO_FILTER,
                        G_IMPLEMENT_INTERFACE(GST_TYPE_PRESET, InitPresets))

namespace {

using morvinta::gst::ElementState;
using morvinta::gst::RequestedSettings;

ElementState& StateOf(gpointer object) { return GST_MORVINTA(object)->state; }

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* property) {
    ElementState& state = StateOf(object);
    bool known = false;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        known = morvinta::gst::StoreProperty(state.requested, id, value);
    }
    if (!known) G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* property) {
    ElementState& state = StateOf(object);
    bool known = false;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        known = morvinta::gst::LoadProperty(state.requested, id, value);
    }
    if (!known) G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
}

// A preset sets the sliders at once: the next frame takes both thresholds
// as they stand, whatever the link would make of one that did not change.
bool LoadPreset(GstElement* element, const char* preset) {
    ElementState& state = StateOf(element);
    {
        std::lock_guard<std::mutex> hold(state.lock);
        if (morvinta_settings_preset(&state.requested.filter, preset) != MORVINTA_OK) return false;
        state.requested.thresholdsTogether = true;
        // Before the first frame too: both were given at once.
        state.requested.givenA = true;
        state.requested.givenB = true;
    }
    g_object_freeze_notify(G_OBJECT(element));
    for (const gchar* const* name = morvinta::gst::PresetPropertyNames(); *name != nullptr; ++name) {
        g_object_notify(G_OBJECT(element), *name);
    }
    g_object_thaw_notify(G_OBJECT(element));
    return true;
}

void InitPresets(gpointer iface, gpointer) {
    morvinta::gst::InitPresetInterface(static_cast<GstPresetInterface*>(iface), LoadPreset);
}

void Finalize(GObject* object) {
    GST_MORVINTA(object)->state.~ElementState();
    G_OBJECT_CLASS(gst_morvinta_parent_class)->finalize(object);
}

// A list of the formats the element takes, for messages; g_free it.
gchar* FormatNames() {
    int32_t count = 0;
    const morvinta::gst::FormatTraits* formats = morvinta::gst::SupportedFormats(count);
    GString* names = g_string_new(nullptr);
    for (int32_t i = 0; i < count; ++i) g_string_append_printf(names, "%s%s", i == 0 ? "" : ", ", formats[i].name);
    return g_string_free(names, FALSE);
}

// Caps the pads would refuse get an error that says what to do, before the
// pad's own check turns them down; once for the same caps offered again.
GstPadProbeReturn CheckCapsEvent(GstPad* pad, GstPadProbeInfo* info, gpointer element) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (event == nullptr || GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    GstCaps* accepted = gst_pad_get_pad_template_caps(pad);
    const bool fits = gst_caps_is_subset(caps, accepted);
    gst_caps_unref(accepted);
    GstCaps*& refused = StateOf(element).refusedCaps;
    if (fits || (refused != nullptr && gst_caps_is_equal(refused, caps))) return GST_PAD_PROBE_OK;
    gst_caps_replace(&refused, caps);
    gchar* offered = gst_caps_to_string(caps);
    gchar* names = FormatNames();
    GST_ELEMENT_ERROR(element, CORE, NEGOTIATION,
                      ("morvinta cannot take this video; put videoconvert before it to convert to one of %s", names),
                      ("offered caps: %s", offered));
    g_free(names);
    g_free(offered);
    return GST_PAD_PROBE_OK;
}

// GstVideoFilter refuses caps it cannot make a frame layout of without a
// word on the bus; the element says so first.
gboolean SetCaps(GstBaseTransform* transform, GstCaps* in, GstCaps* out) {
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, in)) {
        gchar* offered = gst_caps_to_string(in);
        GST_ELEMENT_ERROR(transform, CORE, NEGOTIATION,
                          ("morvinta cannot take caps that GStreamer cannot lay out as frames; check the size and "
                           "format given before it"),
                          ("offered caps: %s", offered));
        g_free(offered);
        return FALSE;
    }
    return GST_BASE_TRANSFORM_CLASS(gst_morvinta_parent_class)->set_caps(transform, in, out);
}

gboolean SetInfo(GstVideoFilter* filter, GstCaps*, GstVideoInfo* inInfo, GstCaps*, GstVideoInfo* outInfo) {
    const morvinta::gst::FormatTraits* traits = morvinta::gst::FindFormat(GST_VIDEO_INFO_FORMAT(inInfo));
    if (traits == nullptr || GST_VIDEO_INFO_FORMAT(outInfo) != GST_VIDEO_INFO_FORMAT(inInfo) ||
        GST_VIDEO_INFO_WIDTH(outInfo) != GST_VIDEO_INFO_WIDTH(inInfo) ||
        GST_VIDEO_INFO_HEIGHT(outInfo) != GST_VIDEO_INFO_HEIGHT(inInfo)) {
        gchar* names = FormatNames();
        GST_ELEMENT_ERROR(filter, CORE, NEGOTIATION,
                          ("morvinta takes the same format and size on both sides, one of %s; put videoconvert "
                           "before it for other formats",
                           names),
                          (nullptr));
        g_free(names);
        return FALSE;
    }
    // An unknown range counts as limited, as a y4m stream without XCOLORRANGE does.
    const bool fullRange = GST_VIDEO_INFO_COLORIMETRY(inInfo).range == GST_VIDEO_COLOR_RANGE_0_255;
    std::string problem;
    if (!morvinta::gst::SetFilterFormat(StateOf(filter).filter, *traits, GST_VIDEO_INFO_WIDTH(inInfo),
                                        GST_VIDEO_INFO_HEIGHT(inInfo), fullRange, problem)) {
        GST_ELEMENT_ERROR(filter, CORE, NEGOTIATION, ("morvinta cannot filter this video: %s", problem.c_str()),
                          (nullptr));
        return FALSE;
    }
    return TRUE;
}

// The settings for one frame: a copy taken at once, so that a change the
// application makes meanwhile waits for the next frame.
RequestedSettings TakeSettings(GstMorvinta* self) {
    ElementState& state = self->state;
    RequestedSettings settings;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        settings = state.requested;
        state.requested.thresholdsTogether = false;
    }
    return settings;
}

// When the link moved a threshold, the property follows, as the slider in
// a settings window would, unless the application has set it again in the
// meantime. The link compares what is handed with what was handed before,
// so it needs no word of the value written here.
void ShowUsedThresholds(GstMorvinta* self, const RequestedSettings& taken, const morvinta_settings& used) {
    ElementState& state = self->state;
    GParamSpec* changed[2] = {nullptr, nullptr};
    {
        std::lock_guard<std::mutex> hold(state.lock);
        int32_t slot = 0;
        for (int setting : {MORVINTA_SETTING_THRESHOLD_A, MORVINTA_SETTING_THRESHOLD_B}) {
            int now = 0, was = 0, shown = 0;
            morvinta_settings_get(&used, setting, &now);
            morvinta_settings_get(&taken.filter, setting, &was);
            morvinta_settings_get(&state.requested.filter, setting, &shown);
            if (now != was && shown == was) {
                morvinta_settings_set(&state.requested.filter, setting, now);
                changed[slot] = morvinta::gst::SettingSpec(setting);
            }
            ++slot;
        }
    }
    for (GParamSpec* spec : changed) {
        if (spec != nullptr) g_object_notify_by_pspec(G_OBJECT(self), spec);
    }
}

GstFlowReturn Filter(GstMorvinta* self, GstVideoFrame* in, GstVideoFrame* out) {
    const RequestedSettings taken = TakeSettings(self);
    morvinta_settings used = taken.filter;
    std::string problem, notice;
    bool filtered = false;
    try {
        filtered = morvinta::gst::FilterMappedFrame(self->state.filter, taken, used, *in, *out, problem, notice);
    } catch (const std::bad_alloc&) {
        problem = "not enough memory";
    }
    if (!notice.empty()) GST_ELEMENT_WARNING(self, RESOURCE, FAILED, ("morvinta %s", notice.c_str()), (nullptr));
    if (!filtered) {
        GST_ELEMENT_ERROR(self, RESOURCE, FAILED, ("morvinta could not filter a frame: %s", problem.c_str()),
                          (nullptr));
        return GST_FLOW_ERROR;
    }
    ShowUsedThresholds(self, taken, used);
    return GST_FLOW_OK;
}

GstFlowReturn TransformFrame(GstVideoFilter* filter, GstVideoFrame* in, GstVideoFrame* out) {
    return Filter(GST_MORVINTA(filter), in, out);
}

// A buffer that does not hold a whole frame of the caps is an error, before
// anything maps it.
bool CheckBuffer(GstBaseTransform* transform, GstBuffer* buffer, const GstVideoInfo& info) {
    std::string problem;
    const morvinta::gst::FormatTraits* traits = morvinta::gst::FindFormat(GST_VIDEO_INFO_FORMAT(&info));
    if (traits == nullptr) problem = "a format that was never negotiated";
    try {
        if (traits != nullptr && morvinta::gst::BufferHoldsFrame(buffer, info, *traits, problem)) return true;
    } catch (const std::bad_alloc&) {
        problem = "(not enough memory to say more)";
    }
    GST_ELEMENT_ERROR(transform, STREAM, FORMAT,
                      ("morvinta got a frame that does not match the negotiated caps: %s; the element before it "
                       "must send whole frames of the caps' format and size",
                       problem.c_str()),
                      (nullptr));
    return false;
}

// A buffer that nothing else holds is filtered where it is; any other gets a
// new buffer for the output, so that no one else sees the frame change.
GstFlowReturn PrepareOutputBuffer(GstBaseTransform* transform, GstBuffer* in, GstBuffer** out) {
    if (gst_buffer_is_writable(in) && gst_buffer_is_all_memory_writable(in)) {
        *out = in;
        return GST_FLOW_OK;
    }
    return GST_BASE_TRANSFORM_CLASS(gst_morvinta_parent_class)->prepare_output_buffer(transform, in, out);
}

GstFlowReturn Transform(GstBaseTransform* transform, GstBuffer* in, GstBuffer* out) {
    GstVideoFilter* filter = GST_VIDEO_FILTER(transform);
    if (!filter->negotiated) return GST_FLOW_NOT_NEGOTIATED;
    if (!CheckBuffer(transform, in, filter->in_info)) return GST_FLOW_ERROR;
    if (in != out) {
        if (!CheckBuffer(transform, out, filter->out_info)) return GST_FLOW_ERROR;
        return GST_BASE_TRANSFORM_CLASS(gst_morvinta_parent_class)->transform(transform, in, out);
    }
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &filter->in_info, in, static_cast<GstMapFlags>(GST_MAP_READWRITE))) {
        GST_ELEMENT_ERROR(transform, STREAM, FORMAT, ("morvinta could not map a frame to filter it in place"),
                          (nullptr));
        return GST_FLOW_ERROR;
    }
    const GstFlowReturn result = Filter(GST_MORVINTA(transform), &frame, &frame);
    gst_video_frame_unmap(&frame);
    return result;
}

// Threads and buffers go when the element stops; the settings stay.
gboolean Stop(GstBaseTransform* transform) {
    morvinta::gst::ReleaseFilterResources(StateOf(transform).filter);
    const auto parentStop = GST_BASE_TRANSFORM_CLASS(gst_morvinta_parent_class)->stop;
    return parentStop != nullptr ? parentStop(transform) : TRUE;
}

}  // namespace

static void gst_morvinta_class_init(GstMorvintaClass* klass) {
    GST_DEBUG_CATEGORY_INIT(morvinta_debug, "morvinta", 0, "Morvinta edge smoothing");
    GObjectClass* objectClass = G_OBJECT_CLASS(klass);
    objectClass->set_property = SetProperty;
    objectClass->get_property = GetProperty;
    objectClass->finalize = Finalize;
    morvinta::gst::InstallProperties(objectClass);

    GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(
        elementClass, "Morvinta edge smoothing", "Filter/Effect/Video",
        "Softens hard, aliased edges by blending each edge pixel with its four neighbours, in luma and chroma, "
        "at the stream's own bit depth",
        "Morvinta developers");
    for (GstPadDirection direction : {GST_PAD_SINK, GST_PAD_SRC}) {
        GstCaps* caps = morvinta::gst::SupportedCaps();
        gst_element_class_add_pad_template(
            elementClass, gst_pad_template_new(direction == GST_PAD_SINK ? "sink" : "src", direction,
                                               GST_PAD_ALWAYS, caps));
        gst_caps_unref(caps);
    }

    GstBaseTransformClass* transformClass = GST_BASE_TRANSFORM_CLASS(klass);
    transformClass->stop = Stop;
    transformClass->set_caps = SetCaps;
    transformClass->prepare_output_buffer = PrepareOutputBuffer;
    transformClass->transform = Transform;

    GstVideoFilterClass* filterClass = GST_VIDEO_FILTER_CLASS(klass);
    filterClass->set_info = SetInfo;
    filterClass->transform_frame = TransformFrame;
}

static void gst_morvinta_init(GstMorvinta* self) {
    new (&self->state) morvinta::gst::ElementState();
    GstPad* sink = GST_BASE_TRANSFORM_SINK_PAD(self);
    gst_pad_add_probe(sink, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, CheckCapsEvent, self, nullptr);
}
