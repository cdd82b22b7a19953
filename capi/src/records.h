// The API's plain C records and the kit's own, each way, with the versions
// the records carry. Only the calls in capi/src use them; nothing here is
// installed.
#ifndef MORVINTA_CAPI_RECORDS_H
#define MORVINTA_CAPI_RECORDS_H

#include <cstdint>

#include "morvinta/kit/image.h"
#include "morvinta/kit/settings.h"
#include "morvinta/morvinta.h"
#include "morvinta/schema/settings_schema.h"

namespace morvinta::capi {

// Whether the library can read a record of this version: the same major,
// and a minor no newer than its own. Fields a record's minor lacks take
// their defaults.
bool KnownVersion(unsigned version);
unsigned MinorOf(unsigned version);

// The settings by schema::SettingId, whatever record they came in.
struct Values {
    int32_t of[schema::kSettingCount];
};

Values DefaultValues();

// The record's field for setting `setting`, or null for a number outside the
// table or a setting the record's version lacks.
const int* FieldOf(const morvinta_settings& settings, int setting);
int* FieldOf(morvinta_settings& settings, int setting);

// Read from a record of a known version: settings it lacks take defaults.
Values ReadValues(const morvinta_settings& settings);
// Written into a record of a known version: only the fields it has.
void WriteValues(const Values& values, morvinta_settings& settings);

// The first setting whose value lies outside its range, or -1.
int FirstOutOfRange(const Values& values);

// The kit's record of values in range, and back.
kit::Settings ToKitSettings(const Values& values);
Values FromKitSettings(const kit::Settings& settings);

// The layout as the number the caller stored.
int LayoutNumber(const morvinta_layout& layout);

// The YUVA layouts: Y, Cb and Cr go through the kit as YUV420, YUV422 or
// YUV444, and the alpha plane (plane 3, as large as Y) passes through.
bool HasAlphaPlane(int layout);

// The kit's format for `format`: MORVINTA_OK, MORVINTA_ERROR_BAD_VERSION,
// MORVINTA_ERROR_BAD_FORMAT or MORVINTA_ERROR_TOO_LARGE, and in `problem`
// (when not null) words naming the field at fault.
int ToKitFormat(const morvinta_format& format, kit::ImageFormat& out, const char** problem = nullptr);

}  // namespace morvinta::capi

#endif  // MORVINTA_CAPI_RECORDS_H
