// Filters one RGBA frame with a given set of settings.
#ifndef MORVINTA_FREI0R_FRAME_FILTER_H
#define MORVINTA_FREI0R_FRAME_FILTER_H

#include <cstdint>

#include "morvinta/host.h"

namespace morvinta::frei0r {

struct FilterValues {
    int32_t sliders[SliderCount];
    int32_t checks[CheckCount];
};

// Filters width x height packed RGBA pixels from `in` into `out` (which may
// be `in`). On failure (memory) the frame passes through unchanged.
void FilterRgbaFrame(const FilterValues& values, int32_t width, int32_t height, const uint32_t* in,
                     uint32_t* out) noexcept;

}  // namespace morvinta::frei0r

#endif  // MORVINTA_FREI0R_FRAME_FILTER_H
