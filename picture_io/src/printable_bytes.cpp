/*
 * Turns raw bytes into text fit for messages, with both public functions sharing one hex
 * formatter.
 */
#include "morvinta/io/printable_bytes.h"

namespace morvinta::io {

namespace {

std::string Hex(unsigned char byte) {
    static const char kHex[] = "0123456789abcdef";
    // The high four bits come first: 0x1b gives digits 1 and 11, so "0x1b".
    return std::string("0x") + kHex[byte >> 4] + kHex[byte & 15];
}

}  // namespace

std::string PrintableBytes(const std::string& bytes) {
    std::string shown;
    for (const char c : bytes) {
        // Plain char may be signed, which would make bytes from 0x80 up negative.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            shown.push_back(c);
        } else {
            // Dropping "0x" turns "0x0d" into \x0d.
            shown += "\\x" + Hex(byte).substr(2);
        }
    }
    return shown;
}

std::string ByteName(unsigned char byte) {
    switch (byte) {
        case 0x00:
            return "a NUL byte (0x00)";
        case '\t':
            return "a tab (byte 0x09)";
        case '\n':
            return "a newline (byte 0x0a)";
        case '\r':
            return "a carriage return (byte 0x0d)";
        default:
            return "byte " + Hex(byte);
    }
}

}  // namespace morvinta::io
