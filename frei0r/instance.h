// One plug-in instance: the settings its host hands over, and the frames it
// filters. Every function here is safe to call from several threads at once
// on one instance, and instances share nothing mutable.
#ifndef MORVINTA_FREI0R_INSTANCE_H
#define MORVINTA_FREI0R_INSTANCE_H

#include <cstdint>

namespace morvinta::frei0r {

struct Instance;

// A new instance for frames of width x height pixels, or null when either is
// 0, the library does not take a frame of that size or memory runs out. No
// threads start before the first frame.
Instance* CreateInstance(uint32_t width, uint32_t height) noexcept;

// Stops the instance's threads and frees it; null is ignored.
void DestroyInstance(Instance* instance) noexcept;

// Stores the host's value of parameter `index`; out of range is ignored.
void SetParameter(Instance& instance, int index, double value) noexcept;

// The value the host gave (clamped, NaN replaced by the default), as a 0-to-1
// double or a 0/1 bool. Filtering never changes it.
double GetParameter(Instance& instance, int index) noexcept;

// Filters one RGBA frame of the instance's size from `in` into `out` (which
// may be the same buffer). Alpha is copied unchanged.
void UpdateFrame(Instance& instance, const uint32_t* in, uint32_t* out) noexcept;

}  // namespace morvinta::frei0r

#endif  // MORVINTA_FREI0R_INSTANCE_H
