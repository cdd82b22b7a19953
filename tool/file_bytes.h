// Whole files written from memory.
#ifndef MORVINTA_TOOL_FILE_BYTES_H
#define MORVINTA_TOOL_FILE_BYTES_H

#include <cstdint>
#include <string>
#include <vector>

namespace morvinta::tool {

// Writes the file under a temporary name and renames it when complete. On
// failure returns false with the reason in `error`.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_FILE_BYTES_H
