#include "instance.h"

#include <mutex>
#include <new>

#include "frame_filter.h"
#include "morvinta/filter_table.h"
#include "parameters.h"

namespace morvinta::frei0r {

struct Instance {
    int32_t width = 0;
    int32_t height = 0;
    std::mutex lock;  // guards everything below
    FilterValues given{};      // as the host set them
    FilterValues lastFrame{};  // as the host had set them at the last frame
    FilterValues applied{};    // what the last frame was filtered with
};

namespace {

FilterValues DefaultValues() {
    const FilterDescriptor& descriptor = *GetFilterTable();
    FilterValues values{};
    for (int i = 0; i < SliderCount; ++i) values.sliders[i] = descriptor.sliderDefaults[i];
    for (int i = 0; i < CheckCount; ++i) values.checks[i] = descriptor.checkDefaults[i];
    return values;
}

}  // namespace

Instance* CreateInstance(uint32_t width, uint32_t height) noexcept {
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return nullptr;
    Instance* instance = new (std::nothrow) Instance;
    if (instance == nullptr) return nullptr;
    instance->width = static_cast<int32_t>(width);
    instance->height = static_cast<int32_t>(height);
    instance->given = DefaultValues();
    instance->lastFrame = instance->given;
    instance->applied = instance->given;
    return instance;
}

void DestroyInstance(Instance* instance) noexcept { delete instance; }

void SetParameter(Instance& instance, int index, double value) noexcept {
    if (index < 0 || index >= kParameterCount) return;
    const FilterDescriptor& descriptor = *GetFilterTable();
    const ParameterTarget target = TargetOf(index);
    std::lock_guard<std::mutex> hold(instance.lock);
    if (target.kind == ParameterKind::Slider) {
        const int32_t i = target.index;
        instance.given.sliders[i] = SliderFromParam(value, descriptor.sliderMinimums[i],
                                                    descriptor.sliderMaximums[i], descriptor.sliderDefaults[i]);
    } else {
        instance.given.checks[target.index] = CheckboxFromParam(value, descriptor.checkDefaults[target.index]);
    }
}

double GetParameter(Instance& instance, int index) noexcept {
    if (index < 0 || index >= kParameterCount) return 0.0;
    const FilterDescriptor& descriptor = *GetFilterTable();
    const ParameterTarget target = TargetOf(index);
    std::lock_guard<std::mutex> hold(instance.lock);
    if (target.kind == ParameterKind::Checkbox) return instance.given.checks[target.index] != 0 ? 1.0 : 0.0;
    const int32_t i = target.index;
    return ParamFromSlider(instance.given.sliders[i], descriptor.sliderMinimums[i], descriptor.sliderMaximums[i]);
}

void UpdateFrame(Instance& instance, const uint32_t* in, uint32_t* out) noexcept {
    FilterValues snapshot;
    {
        std::lock_guard<std::mutex> hold(instance.lock);
        // Interim link tracking; the host kit's tracker replaces it.
        FilterValues next = instance.given;
        const bool movedA = instance.given.sliders[ThresholdA] != instance.lastFrame.sliders[ThresholdA];
        const bool movedB = instance.given.sliders[ThresholdB] != instance.lastFrame.sliders[ThresholdB];
        if (next.checks[LinkThresholds] != 0) {
            if (movedA && !movedB) {
                next.sliders[ThresholdB] = next.sliders[ThresholdA];
            } else if (movedB && !movedA) {
                next.sliders[ThresholdA] = next.sliders[ThresholdB];
            } else if (!movedA && !movedB) {
                next.sliders[ThresholdA] = instance.applied.sliders[ThresholdA];
                next.sliders[ThresholdB] = instance.applied.sliders[ThresholdB];
            }
        }
        instance.lastFrame = instance.given;
        instance.applied = next;
        snapshot = next;
    }
    FilterRgbaFrame(snapshot, instance.width, instance.height, in, out);
}

}  // namespace morvinta::frei0r
