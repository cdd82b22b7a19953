// Integer rounding shared by every sample conversion: one rounding per
// result, half away from zero, so that a value and its negation round alike.
#ifndef MORVINTA_KIT_ROUNDING_H
#define MORVINTA_KIT_ROUNDING_H

#include <cstdint>

namespace morvinta::kit {

// numerator / denominator rounded half away from zero; denominator > 0.
constexpr int64_t RoundDiv(int64_t numerator, int64_t denominator) {
    return numerator >= 0 ? (2 * numerator + denominator) / (2 * denominator)
                          : -((-2 * numerator + denominator) / (2 * denominator));
}

constexpr int64_t ClampTo(int64_t value, int64_t low, int64_t high) {
    return value < low ? low : (value > high ? high : value);
}

constexpr int16_t ToYcValue(int64_t value) { return static_cast<int16_t>(ClampTo(value, INT16_MIN, INT16_MAX)); }

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_ROUNDING_H
