// Bytes of a file as a message shows them.
#ifndef MORVINTA_TOOL_PRINTABLE_BYTES_H
#define MORVINTA_TOOL_PRINTABLE_BYTES_H

#include <string>

namespace morvinta::tool {

// Printable ASCII as it is; every other byte, and the backslash, as a \x
// escape, so that a carriage return or a NUL byte shows where it stands.
std::string PrintableBytes(const std::string& bytes);

// What a control byte is, for a message: "a carriage return (byte 0x0d)",
// "a NUL byte (0x00)", "byte 0x1b".
std::string ByteName(unsigned char byte);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_PRINTABLE_BYTES_H
