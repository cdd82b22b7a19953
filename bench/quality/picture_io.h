// Pictures to PNG files and back, through the tool's own PNG code.
#ifndef MORVINTA_QUALITY_PICTURE_IO_H
#define MORVINTA_QUALITY_PICTURE_IO_H

#include <string>

#include "picture.h"

namespace morvinta::quality {

// False with the reason in `error` when the file cannot be written.
bool WritePng(const std::string& path, const Picture& picture, std::string& error);

// Any PNG, brought to 8-bit RGB: gray spread over the three channels, alpha
// dropped, 16-bit samples rounded to 8 bits.
bool ReadPng(const std::string& path, Picture& picture, std::string& error);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_PICTURE_IO_H
