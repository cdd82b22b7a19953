// Questions about formats that need no filter.
#include <cstdint>

#include "morvinta/kit/image.h"
#include "morvinta/morvinta.h"
#include "records.h"

namespace capi = morvinta::capi;
namespace kit = morvinta::kit;

extern "C" {

// Width and height stay 0, which ToKitFormat refuses, so a caller who forgets to set them gets an
// error and not a picture of some default size.
void morvinta_format_default(morvinta_format* format, unsigned version) {
    if (format == nullptr || (version >> 8) != MORVINTA_API_VERSION_MAJOR) return;
    format->version = capi::KnownVersion(version) ? version : MORVINTA_API_VERSION;
    format->layout = MORVINTA_RGBA;
    format->width = 0;
    format->height = 0;
    format->bit_depth = 8;
    format->full_range = 0;
    format->sample_shift = 0;
    // Records of minor 0 have no such field; ToKitFormat reads them as integer samples.
    if (capi::MinorOf(format->version) >= 1) format->sample_type = MORVINTA_SAMPLE_INTEGER;
}

// Null means the format is usable, as ToKitFormat clears the text on success.
const char* morvinta_format_problem(const morvinta_format* format) {
    if (format == nullptr) return "the format record is null";
    kit::ImageFormat converted{};
    const char* problem = nullptr;
    capi::ToKitFormat(*format, converted, &problem);
    return problem;
}

int morvinta_layout_planes(morvinta_layout layout) {
    const int value = capi::LayoutNumber(layout);
    // Checked before the cast below. The YUVA numbers are answered on their own, since the kit has
    // no layouts for them.
    if (value < MORVINTA_GRAY || value > MORVINTA_YUVA444) return 0;
    if (capi::HasAlphaPlane(value)) return 4;
    return kit::PlaneCount(static_cast<kit::Layout>(value));
}

size_t morvinta_packed_size(const morvinta_format* format) {
    kit::ImageFormat converted{};
    if (format == nullptr || capi::ToKitFormat(*format, converted) != MORVINTA_OK) return 0;
    // Alpha adds a full-size plane: a 4 x 2 picture of 2-byte samples gets 16 bytes more.
    const size_t alpha = capi::HasAlphaPlane(capi::LayoutNumber(format->layout))
                             ? static_cast<size_t>(converted.width) * static_cast<size_t>(converted.height) *
                                   static_cast<size_t>(converted.sampleBytes)
                             : 0;
    return kit::PackedImageBytes(converted) + alpha;
}

}  // extern "C"
