// Where a plane lies in memory, for the checks of planes read and written
// against each other: the stream's copy for filtering in place, and the C
// API's checks of the planes a caller hands over.
#ifndef MORVINTA_KIT_EXTENT_H
#define MORVINTA_KIT_EXTENT_H

#include <cstddef>
#include <cstdint>

namespace morvinta::kit {

// The addresses a plane spans, from its lowest byte to one past its highest,
// whichever way its rows run. As numbers: the planes read and written may lie
// in unrelated blocks, which pointers may not be compared across.
struct Extent {
    uintptr_t low;
    uintptr_t high;
};

// The span of `rows` rows of `rowBytes` bytes from `first`, `stride` apart.
Extent ExtentOf(const uint8_t* first, ptrdiff_t stride, int32_t rows, size_t rowBytes);

bool Overlap(const Extent& a, const Extent& b);

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_EXTENT_H
