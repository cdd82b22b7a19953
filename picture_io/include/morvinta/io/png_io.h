// Reading and writing PNG files through libspng.
#ifndef MORVINTA_IO_PNG_IO_H
#define MORVINTA_IO_PNG_IO_H

#include <cstdint>
#include <string>
#include <vector>

#include "morvinta/io/png_picture.h"

namespace morvinta::io {

// Decodes any PNG. Palette and 1-, 2- and 4-bit pictures are expanded to
// 8 bits (to RGB or gray, with alpha when they have transparency); 8- and
// 16-bit pictures keep their channels and depth. Pictures of more than
// `maxPixels` pixels are refused.
bool DecodePng(const std::vector<uint8_t>& file, int64_t maxPixels, PngPicture& picture, std::string& error);

// Encodes the picture with its channels and depth and its ancillary chunks.
bool EncodePng(const PngPicture& picture, std::vector<uint8_t>& file, std::string& error);

}  // namespace morvinta::io

#endif  // MORVINTA_IO_PNG_IO_H
