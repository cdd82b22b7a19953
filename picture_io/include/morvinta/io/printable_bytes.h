// Bytes of a file as a message shows them.
#ifndef MORVINTA_IO_PRINTABLE_BYTES_H
#define MORVINTA_IO_PRINTABLE_BYTES_H

#include <string>

namespace morvinta::io {

// Printable ASCII as it is; every other byte, and the backslash, as a \x
// escape, so that a carriage return or a NUL byte shows where it stands.
std::string PrintableBytes(const std::string& bytes);

// What a control byte is, for a message: "a carriage return (byte 0x0d)",
// "a NUL byte (0x00)", "byte 0x1b".
std::string ByteName(unsigned char byte);

}  // namespace morvinta::io

#endif  // MORVINTA_IO_PRINTABLE_BYTES_H
