#include "instance.h"

#include <mutex>
#include <new>

#include "frame_streams.h"
#include "morvinta/kit/settings.h"
#include "parameters.h"

namespace morvinta::frei0r {

struct Instance {
    std::mutex lock;           // guards the two below
    kit::Settings handed{};    // as the host set them, which is what it reads back
    // What the link made of them at the last frame: one for the instance, as
    // concurrent updates filter through streams of their own.
    schema::ThresholdLink link{};

    FrameStreams streams;
};

Instance* CreateInstance(uint32_t width, uint32_t height) noexcept {
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return nullptr;
    Instance* instance = new (std::nothrow) Instance;
    if (instance == nullptr) return nullptr;
    if (!OpenFrameStreams(instance->streams, static_cast<int32_t>(width), static_cast<int32_t>(height))) {
        delete instance;
        return nullptr;
    }
    instance->handed = kit::DefaultSettings();
    // The defaults count as the last frame's values, so that a threshold
    // given alone before the first frame moves both, as in the tool.
    instance->link = kit::LinkFromDefaults();
    return instance;
}

// The streams stop their pools' threads as they go.
void DestroyInstance(Instance* instance) noexcept { delete instance; }

void SetParameter(Instance& instance, int index, double value) noexcept {
    if (index < 0 || index >= kParameterCount) return;
    const ParameterTarget target = TargetOf(index);
    const schema::SettingRow& row = schema::Setting(target.setting);
    std::lock_guard<std::mutex> hold(instance.lock);
    if (target.kind == ParameterKind::Slider) {
        kit::SetSettingValue(instance.handed, target.setting,
                             SliderFromParam(value, row.minimum, row.maximum, row.byDefault));
    } else {
        kit::SetSettingValue(instance.handed, target.setting, CheckboxFromParam(value, row.byDefault));
    }
}

double GetParameter(Instance& instance, int index) noexcept {
    if (index < 0 || index >= kParameterCount) return 0.0;
    const ParameterTarget target = TargetOf(index);
    std::lock_guard<std::mutex> hold(instance.lock);
    if (target.kind == ParameterKind::Checkbox) return kit::SettingValue(instance.handed, target.setting) != 0 ? 1.0 : 0.0;
    const schema::SettingRow& row = schema::Setting(target.setting);
    return ParamFromSlider(kit::SettingValue(instance.handed, target.setting), row.minimum, row.maximum);
}

void UpdateFrame(Instance& instance, const uint32_t* in, uint32_t* out) noexcept {
    kit::Settings snapshot;
    {
        // The link is worked out once per frame from everything handed over
        // since the last; the frame is then filtered from this copy, so that
        // concurrent updates and parameter changes never meet mid-frame.
        std::lock_guard<std::mutex> hold(instance.lock);
        snapshot = kit::LinkedSettings(instance.link, instance.handed);
    }
    FilterFrei0rFrame(instance.streams, snapshot, in, out);
}

}  // namespace morvinta::frei0r
