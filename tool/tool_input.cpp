/*
 * Opens the input and tells its kind from its first bytes. A pipe cannot be rewound, so those
 * bytes stay in `head`, and whoever reads on must take them before the rest of the file, as
 * ReadRestOfInput does.
 */
#include "tool_input.h"

#include <cerrno>
#include <cstring>

#include "pipe_buffer.h"
#include "morvinta/io/printable_bytes.h"

namespace morvinta::tool {

namespace {

std::string ReadErrorText() { return std::string("read error: ") + std::strerror(errno); }

}  // namespace

bool OpenToolInput(const std::string& path, ToolInput& input, std::string& error) {
    input = ToolInput{};
    input.name = path == "-" ? "standard input" : path;
    input.file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (input.file == nullptr) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    EnlargePipeBuffer(::fileno(input.file));
    char head[kKindHeadBytes];
    const size_t got = std::fread(head, 1, sizeof head, input.file);
    input.head.assign(head, got);
    // A short read alone is no failure, as the file may just be small; ferror tells a read error
    // from the end.
    if (got < sizeof head && std::ferror(input.file)) {
        error = ReadErrorText();
    } else if (got == 0) {
        error = "empty input: neither a PNG picture nor a YUV4MPEG2 stream";
    } else if (!KindFromHead(input.head, input.kind)) {
        error = "neither a PNG picture nor a YUV4MPEG2 stream (it begins \"" + io::PrintableBytes(input.head) + "\")";
    } else {
        return true;
    }
    // The message is built by now, so closing cannot disturb the errno it came from.
    CloseToolInput(input);
    return false;
}

bool ReadRestOfInput(ToolInput& input, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.assign(input.head.begin(), input.head.end());
    uint8_t chunk[1 << 16];
    // fread gives 0 at the end and on an error alike, hence the check after the loop.
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, input.file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    if (std::ferror(input.file)) {
        error = ReadErrorText();
        return false;
    }
    return true;
}

void CloseToolInput(ToolInput& input) {
    // Standard input stays open; the null makes a second call do nothing.
    if (input.file != nullptr && input.file != stdin) std::fclose(input.file);
    input.file = nullptr;
}

}  // namespace morvinta::tool
