// The filter as the page hosts it: one RGBA picture at a time, settings
// applied as a user of the host's window would apply them.
#ifndef MORVINTA_WEB_RGBA_FILTER_H
#define MORVINTA_WEB_RGBA_FILTER_H

#include <cstddef>
#include <cstdint>

#include "morvinta/kit/settings.h"

namespace morvinta::web {

constexpr int32_t kSettingCount = 10;  // the rows of the settings table, in its order
// A request is the seven values, then a word of which thresholds were given.
constexpr int32_t kGivenThresholdA = 1, kGivenThresholdB = 2;

// kSettingCount rows of {minimum, maximum, default}, from the settings table.
const int32_t* SettingTable();

// The Windows host's label of a setting (Shift-JIS), as the settings table
// gives it, or "" for an unknown one.
const char* SettingLabel(int32_t setting);

// Replaces the first kSettingCount words of `request` by the values the
// filter runs with.
void SettleSettings(int32_t* request);

// The values the filter runs with for `request`.
kit::Settings SettledSettings(const int32_t* request);

// RGBA rows, `stride` bytes apart.
template <typename Byte>
struct RgbaRows {
    Byte* first;
    ptrdiff_t stride;
};
using RgbaImage = RgbaRows<const uint8_t>;
using RgbaOutput = RgbaRows<uint8_t>;

enum class FilterStatus : int32_t {
    Done = 0,
    NoMemory = 1,
    BadPicture = 2,  // a size or layout the filter cannot take; the script checks first
};

// Filters width x height RGBA pixels from `in` into `out` (which may overlap
// it), as a picture of its own, strip by strip; alpha is copied. `request`
// holds the seven values, in range, and the word of given thresholds.
FilterStatus FilterRgba(RgbaImage in, RgbaOutput out, int32_t width, int32_t height, const int32_t* request);

}  // namespace morvinta::web

#endif  // MORVINTA_WEB_RGBA_FILTER_H
