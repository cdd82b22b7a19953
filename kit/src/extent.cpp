/*
 * Turns rows laid out with a stride into a half-open address range, and tests two such ranges for
 * overlap.
 */
#include "morvinta/kit/extent.h"

namespace morvinta::kit {

Extent ExtentOf(const uint8_t* first, ptrdiff_t stride, int32_t rows, size_t rowBytes) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(first);
    const ptrdiff_t last = stride * (rows - 1);
    const uintptr_t b = a + static_cast<uintptr_t>(last);
    // With stride -100 and 3 rows, the last row starts 200 bytes below `first` and becomes the low
    // end.
    return last >= 0 ? Extent{a, b + rowBytes} : Extent{b, a + rowBytes};
}

bool Overlap(const Extent& a, const Extent& b) { return a.low < b.high && b.low < a.high; }

}  // namespace morvinta::kit
