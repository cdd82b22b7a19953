// Integer rounding shared by every sample conversion: one rounding per
// result, half away from zero, so that a value and its negation round alike.
#ifndef MORVINTA_TOOL_ROUNDING_H
#define MORVINTA_TOOL_ROUNDING_H

#include <cstdint>

// numerator / denominator rounded half away from zero; denominator > 0.
constexpr int64_t RoundDiv(int64_t numerator, int64_t denominator) {
    return numerator >= 0 ? (2 * numerator + denominator) / (2 * denominator)
                          : -((-2 * numerator + denominator) / (2 * denominator));
}

constexpr int64_t ClampTo(int64_t value, int64_t low, int64_t high) {
    return value < low ? low : (value > high ? high : value);
}

#endif  // MORVINTA_TOOL_ROUNDING_H
