#include "records.h"

#include <cstdint>
#include <cstring>

#include "morvinta/kit/stream.h"

namespace morvinta::capi {
namespace {

bool IsSwitch(int value) { return value == 0 || value == 1; }

}  // namespace

bool ToKitSettings(const morvinta_settings& settings, kit::Settings& out) {
    kit::Settings converted{settings.threshold_a, settings.threshold_b, settings.angle_mask, settings.strength,
                            settings.passes,      settings.show_edges != 0, settings.link_thresholds != 0};
    if (!IsSwitch(settings.show_edges) || !IsSwitch(settings.link_thresholds)) return false;
    if (!kit::SettingsInRange(converted)) return false;
    out = converted;
    return true;
}

morvinta_settings FromKitSettings(const kit::Settings& settings) {
    return morvinta_settings{settings.thresholdA, settings.thresholdB, settings.angleMask,   settings.strength,
                             settings.passCount,  settings.showEdges ? 1 : 0, settings.linkThresholds ? 1 : 0};
}

int LayoutNumber(const morvinta_layout& layout) {
    // A C caller may store any int in the field; read as an int, it is no
    // enumeration value out of range.
    static_assert(sizeof(morvinta_layout) == sizeof(int), "a C enumeration is an int");
    int number = 0;
    std::memcpy(&number, &layout, sizeof number);
    return number;
}

int ToKitFormat(const morvinta_format& format, kit::ImageFormat& out) {
    const int layout = LayoutNumber(format.layout);
    if (layout < MORVINTA_GRAY || layout > MORVINTA_NV16) return MORVINTA_ERROR_BAD_FORMAT;
    if (format.full_range != 0 && format.full_range != 1) return MORVINTA_ERROR_BAD_FORMAT;
    // Checked here, before anything adds them up.
    if (format.bit_depth < 1 || format.bit_depth > 16 || format.sample_shift < 0 || format.sample_shift > 15) {
        return MORVINTA_ERROR_BAD_FORMAT;
    }
    const kit::ImageFormat converted{static_cast<kit::Layout>(layout),
                                     format.width,
                                     format.height,
                                     format.bit_depth,
                                     format.bit_depth + format.sample_shift > 8 ? 2 : 1,
                                     format.full_range == 1,
                                     format.sample_shift};
    if (kit::FormatProblem(converted) != nullptr) return MORVINTA_ERROR_BAD_FORMAT;
    if (int64_t{format.width} * format.height > kit::kMaxFramePixels) return MORVINTA_ERROR_TOO_LARGE;
    out = converted;
    return MORVINTA_OK;
}

}  // namespace morvinta::capi
