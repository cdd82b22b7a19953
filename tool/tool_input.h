// The tool's input, opened and its kind told from its first bytes.
#ifndef MORVINTA_TOOL_TOOL_INPUT_H
#define MORVINTA_TOOL_TOOL_INPUT_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "file_kind.h"

namespace morvinta::tool {

struct ToolInput {
    std::FILE* file = nullptr;  // standard input for "-"
    std::string name;           // for messages: the path, or "standard input"
    std::string head;           // the bytes already read to tell the kind
    FileKind kind = FileKind::Png;
};

// Opens `path` ("-" for standard input) and reads enough of it to tell its
// kind. On failure returns false with the reason in `error` (the input is
// then closed).
bool OpenToolInput(const std::string& path, ToolInput& input, std::string& error);

// The whole input, the head included.
bool ReadRestOfInput(ToolInput& input, std::vector<uint8_t>& bytes, std::string& error);

void CloseToolInput(ToolInput& input);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_TOOL_INPUT_H
