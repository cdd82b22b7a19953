// Seeded random frames for comparing the filter with the reference model.
#ifndef MORVINTA_TESTS_NOISE_FRAME_H
#define MORVINTA_TESTS_NOISE_FRAME_H

#include <cstdint>
#include <random>
#include <vector>

#include "morvinta/host.h"

// A dense frame of seeded noise: full-range int16 values, with a share of the
// extremes -32768 and 32767, or values in the host's usual 0 to 4096 range.
inline std::vector<YcPixel> NoiseFrame(int32_t w, int32_t h, uint32_t seed, bool fullRange) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> any(-32768, 32767), usual(0, 4096), pick(0, 9);
    auto sample = [&]() -> int16_t {
        if (!fullRange) return static_cast<int16_t>(usual(rng));
        const int32_t p = pick(rng);
        if (p == 0) return -32768;
        if (p == 1) return 32767;
        return static_cast<int16_t>(any(rng));
    };
    std::vector<YcPixel> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (YcPixel& p : out) p = YcPixel{sample(), sample(), sample()};
    return out;
}

#endif  // MORVINTA_TESTS_NOISE_FRAME_H
