// The API's plain C records and the kit's own, each way. Only the calls in
// capi/src use them; nothing here is installed.
#ifndef MORVINTA_CAPI_RECORDS_H
#define MORVINTA_CAPI_RECORDS_H

#include "morvinta/kit/image.h"
#include "morvinta/kit/settings.h"
#include "morvinta/morvinta.h"

namespace morvinta::capi {

// The kit's settings for `settings`, or false when a value lies outside its
// range (the switches take 0 and 1 only).
bool ToKitSettings(const morvinta_settings& settings, kit::Settings& out);
morvinta_settings FromKitSettings(const kit::Settings& settings);

// The layout as the number the caller stored.
int LayoutNumber(const morvinta_layout& layout);

// The kit's format for `format`: MORVINTA_OK, MORVINTA_ERROR_BAD_FORMAT or
// MORVINTA_ERROR_TOO_LARGE.
int ToKitFormat(const morvinta_format& format, kit::ImageFormat& out);

}  // namespace morvinta::capi

#endif  // MORVINTA_CAPI_RECORDS_H
