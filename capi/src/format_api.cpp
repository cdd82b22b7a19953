// Questions about formats that need no filter.
#include <cstdint>

#include "morvinta/kit/image.h"
#include "morvinta/morvinta.h"
#include "records.h"

namespace kit = morvinta::kit;

extern "C" {

int morvinta_layout_planes(morvinta_layout layout) {
    const int value = morvinta::capi::LayoutNumber(layout);
    // The range test must precede the cast, as the caller may have stored any number; one outside
    // gives 0 planes.
    if (value < MORVINTA_GRAY || value > MORVINTA_NV16) return 0;
    return kit::PlaneCount(static_cast<kit::Layout>(value));
}

// A null, malformed or too large format gives 0, so check for 0 before allocating.
size_t morvinta_packed_size(const morvinta_format* format) {
    kit::ImageFormat converted{};
    if (format == nullptr || morvinta::capi::ToKitFormat(*format, converted) != MORVINTA_OK) return 0;
    return kit::PackedImageBytes(converted);
}

}  // extern "C"
