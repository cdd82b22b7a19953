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

// The rule every output of the tool follows: a name that means standard
// output (see NamesStandardOutput) is written to the standard output the
// tool was given, so that a shell's `>>` appends and a pipe is not replaced
// by a file; any other name is written as WriteFileAtomically writes it.
bool WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_FILE_BYTES_H
