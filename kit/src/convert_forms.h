// Closed forms of a format's lookup tables, for the vector kernels.
#ifndef MORVINTA_KIT_CONVERT_FORMS_H
#define MORVINTA_KIT_CONVERT_FORMS_H

#include "morvinta/kit/convert_kernels.h"
#include "morvinta/kit/image.h"

namespace morvinta::kit {

// Sets the forms of `tables`, whose tables are already built for `format`,
// marking exact only those that give every entry.
void FitTableForms(YuvTables& tables, const ImageFormat& format);

// The largest multiplier of an 8-bit form: v x mul is computed as
// (v x 128) x (mul >> 7) + v x (mul & 127) in 16-bit halves, v x 128 < 2^15.
constexpr int32_t kMaxByteFormMul = (1 << 22) - 1;

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_CONVERT_FORMS_H
