// What kind of file the tool reads or writes: the input's kind is told by
// its first bytes, the output's by its name, or by the input for standard
// output, a pipe or a device.
#ifndef MORVINTA_TOOL_FILE_KIND_H
#define MORVINTA_TOOL_FILE_KIND_H

#include <cstddef>
#include <string>

namespace morvinta::tool {

enum class FileKind { Png, Y4m };

// Bytes of a file's start that tell its kind: the PNG signature is 8 bytes,
// "YUV4MPEG2 " is 10.
constexpr size_t kKindHeadBytes = 10;

// The kind the first bytes of a file show, or false when they show neither.
// `head` holds up to kKindHeadBytes bytes (fewer when the file is shorter).
bool KindFromHead(const std::string& head, FileKind& kind);

// How an output's kind is decided from its name.
enum class OutputKindRule { Png, Y4m, AsInput, Unknown };

// ".png" or ".y4m" in any letter case decides; otherwise standard output
// (see NamesStandardOutput), a named pipe or a device takes the input's
// kind, and anything else is Unknown.
OutputKindRule OutputKindFor(const std::string& path);

// Whether an output name means standard output: "-", or a name that leads to
// the file standard output already is (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1, or the very file it was sent to), which is written as
// "-" is, since a pipe or a terminal reached through such a name has no
// folder to put a new file in.
bool NamesStandardOutput(const std::string& path);

// "a PNG picture" or "a YUV4MPEG2 stream", for messages.
const char* KindDescription(FileKind kind);
// The extension an output of this kind takes.
const char* KindExtension(FileKind kind);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_FILE_KIND_H
