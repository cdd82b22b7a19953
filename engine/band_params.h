// The settings a band worker reads at the start of its run.
#ifndef MORVINTA_ENGINE_BAND_PARAMS_H
#define MORVINTA_ENGINE_BAND_PARAMS_H

// The helpers here have internal linkage: the SIMD workers include them under
// their own instruction-set flags, and the linker must never hand such an
// out-of-line copy to code that runs on any CPU.

#include <cstdint>

#include "morvinta/engine.h"
#include "morvinta/host.h"

struct BandParams {
    int32_t thresholdA2;  // (16 x ThresholdA)^2
    int32_t thresholdB2;  // (16 x ThresholdB)^2
    int32_t angleFactor;  // AngleTable[AngleMask]; negative: mask off
    int32_t strength;     // neighbour weight out of 256
};

static inline BandParams ReadBandParams(const FilterDescriptor* handle) {
    const int32_t* sliders = handle->sliderValues;
    const int32_t ta = 16 * sliders[ThresholdA];
    const int32_t tb = 16 * sliders[ThresholdB];
    return BandParams{ta * ta, tb * tb, AngleTable[sliders[AngleMask]], sliders[Strength]};
}

// The largest b with 2 b^2 < tA^2 (0 when tA is 0). A pixel whose gradient
// components are both at most b fails the gradient test, which lets vector
// workers pass over flat blocks without forming any square.
static inline int32_t FlatGradientBound(int32_t thresholdA2) {
    int32_t low = 0, high = 4096;  // 2 x 4096^2 exceeds every tA^2
    while (low < high) {
        const int32_t mid = (low + high + 1) / 2;
        if (2 * mid * mid < thresholdA2) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

#endif  // MORVINTA_ENGINE_BAND_PARAMS_H
