// 8-bit RGBA rows to the filter's YC values and back, by table: the same
// values, bit for bit, as the tool's conversion of an 8-bit RGB or RGBA PNG
// (Y = 0.299 R + 0.587 G + 0.114 B, Cb = 0.564 (B - Y), Cr = 0.713 (R - Y)
// on R, G, B scaled to 0-4096, each rounded once, half away from zero).
#ifndef MORVINTA_WEB_RGBA8_CONVERT_H
#define MORVINTA_WEB_RGBA8_CONVERT_H

#include <cstdint>

#include "morvinta/host.h"

namespace morvinta::web {

// Converts `width` RGBA pixels; alpha is not read.
void RgbaRowToYc(const uint8_t* rgba, YcPixel* out, int32_t width);

// Writes `width` filtered pixels back as RGBA into `out`, from the `in` pixels
// they were made of and their YC values `unfiltered`: a pixel whose YC values
// the filter left as they were keeps its stored bytes, any other gets the
// inverse conversion, rounded and clamped. Alpha is copied. `out` may be `in`.
void YcRowToRgba(const YcPixel* filtered, const YcPixel* unfiltered, const uint8_t* in, uint8_t* out,
                 int32_t width);

}  // namespace morvinta::web

#endif  // MORVINTA_WEB_RGBA8_CONVERT_H
