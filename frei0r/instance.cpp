#include "instance.h"

#include <mutex>
#include <new>

#include "frame_filters.h"
#include "morvinta/morvinta.h"
#include "parameters.h"

namespace morvinta::frei0r {

struct Instance {
    std::mutex lock;              // guards the two below
    morvinta_settings handed{};   // as the host set them, which is what it reads back
    // The library's threshold link, worked out once per frame for the
    // instance: concurrent updates filter through filters of their own.
    morvinta_link* link = nullptr;

    FrameFilters filters;

    Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    ~Instance() { morvinta_link_free(link); }
};

Instance* CreateInstance(uint32_t width, uint32_t height) noexcept {
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return nullptr;
    Instance* instance = new (std::nothrow) Instance;
    if (instance == nullptr) return nullptr;
    if (!OpenFrameFilters(instance->filters, static_cast<int32_t>(width), static_cast<int32_t>(height)) ||
        morvinta_link_new(&instance->link) != MORVINTA_OK) {
        delete instance;
        return nullptr;
    }
    morvinta_settings_default(&instance->handed, MORVINTA_API_VERSION);
    // frei0r hosts set only the parameters a user gave, over the defaults
    // the plug-in describes; so the defaults count as the values handed
    // before the first frame, and a threshold given alone moves both, as a
    // lone threshold does on the tool's command line.
    morvinta_settings primed = instance->handed;
    morvinta_link_next(instance->link, &instance->handed, &primed);
    return instance;
}

void DestroyInstance(Instance* instance) noexcept { delete instance; }

void SetParameter(Instance& instance, int index, double value) noexcept {
    ParameterInfo info{};
    if (!DescribeParameter(index, info)) return;
    std::lock_guard<std::mutex> hold(instance.lock);
    morvinta_settings_set(&instance.handed, index, SettingFromParam(info, value));
}

double GetParameter(Instance& instance, int index) noexcept {
    ParameterInfo info{};
    if (!DescribeParameter(index, info)) return 0.0;
    int value = 0;
    {
        std::lock_guard<std::mutex> hold(instance.lock);
        if (morvinta_settings_get(&instance.handed, index, &value) != MORVINTA_OK) return 0.0;
    }
    if (info.isBool) return value != 0 ? 1.0 : 0.0;
    return ParamFromSlider(value, info.minimum, info.maximum);
}

void UpdateFrame(Instance& instance, const uint32_t* in, uint32_t* out) noexcept {
    morvinta_settings used{};
    used.version = MORVINTA_API_VERSION;
    {
        // The link is worked out once per frame from everything handed over
        // since the last; the frame is then filtered from this copy, so that
        // concurrent updates and parameter changes never meet mid-frame.
        std::lock_guard<std::mutex> hold(instance.lock);
        if (morvinta_link_next(instance.link, &instance.handed, &used) != MORVINTA_OK) used = instance.handed;
    }
    // Settled already: the filter takes the thresholds as they are.
    used.link_thresholds = 0;
    FilterInstanceFrame(instance.filters, used, in, out);
}

}  // namespace morvinta::frei0r
