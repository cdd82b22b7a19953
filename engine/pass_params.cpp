#include "morvinta/engine.h"
#include "morvinta/kernel_levels.h"

namespace morvinta::engine {

PassParams DerivePassParams(int32_t thresholdA, int32_t thresholdB, int32_t angleMask, int32_t strength) {
    const int32_t ta = 16 * thresholdA;
    const int32_t tb = 16 * thresholdB;
    return PassParams{ta * ta, tb * tb, AngleTable[angleMask], strength};
}

PassParams PassParamsOf(const FilterDescriptor& handle) {
    const int32_t* sliders = handle.sliderValues;
    return DerivePassParams(sliders[ThresholdA], sliders[ThresholdB], sliders[AngleMask], sliders[Strength]);
}

}  // namespace morvinta::engine
