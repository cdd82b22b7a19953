#include "morvinta/engine.h"
#include "morvinta/kernel_levels.h"

namespace morvinta::engine {
namespace {

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

}  // namespace

// A host keeps every slider within its range; callers of our own may not, and
// a value outside it would index past AngleTable or overflow the squares and
// the blend, so it counts as the nearest value within.
PassParams DerivePassParams(int32_t thresholdA, int32_t thresholdB, int32_t angleMask, int32_t strength) {
    const int32_t ta = 16 * Clamp(thresholdA, 0, 256);
    const int32_t tb = 16 * Clamp(thresholdB, 0, 256);
    return PassParams{ta * ta, tb * tb, AngleTable[Clamp(angleMask, 0, kAngleTableSize - 1)], Clamp(strength, 0, 256)};
}

PassParams PassParamsOf(const FilterDescriptor& handle) {
    const int32_t* sliders = handle.sliderValues;
    return DerivePassParams(sliders[ThresholdA], sliders[ThresholdB], sliders[AngleMask], sliders[Strength]);
}

}  // namespace morvinta::engine
