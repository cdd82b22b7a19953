/*
 * Tells PNG from YUV4MPEG2 by leading bytes for an input and by name for an output. When an
 * output's extension settles nothing, the file system is asked whether the name leads to standard
 * output, a pipe or a character device.
 */
#include "file_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace morvinta::tool {

namespace {

// The literal's closing NUL is not part of the signature, hence the - 1 wherever its size is used.
const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
const char kY4mMagic[] = "YUV4MPEG2 ";

bool StartsWith(const std::string& text, const char* prefix, size_t length) {
    return text.size() >= length && std::memcmp(text.data(), prefix, length) == 0;
}

// `extension` must be in lower case, since only the path's letters are lowered: "A.PNG" matches
// ".png".
bool HasExtension(const std::string& path, const char* extension) {
    const size_t length = std::strlen(extension);
    if (path.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        // tolower needs an unsigned char's value; a negative char from a non-ASCII name would be
        // undefined behaviour.
        const unsigned char c = static_cast<unsigned char>(path[path.size() - length + i]);
        if (std::tolower(c) != extension[i]) return false;
    }
    return true;
}

}  // namespace

bool KindFromHead(const std::string& head, FileKind& kind) {
    if (StartsWith(head, kPngSignature, sizeof kPngSignature - 1)) {
        kind = FileKind::Png;
        return true;
    }
    if (StartsWith(head, kY4mMagic, sizeof kY4mMagic - 1)) {
        kind = FileKind::Y4m;
        return true;
    }
    return false;
}

OutputKindRule OutputKindFor(const std::string& path) {
    // The extension is tried first, so a named pipe called out.png counts as PNG whatever the
    // input is.
    if (HasExtension(path, ".png")) return OutputKindRule::Png;
    if (HasExtension(path, ".y4m")) return OutputKindRule::Y4m;
    if (NamesStandardOutput(path)) return OutputKindRule::AsInput;
    // Followed through links: a link to /dev/null is a device too.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))) {
        return OutputKindRule::AsInput;
    }
    return OutputKindRule::Unknown;
}

bool NamesStandardOutput(const std::string& path) {
    if (path == "-") return true;
    struct stat named {}, standard {};
    // Device and inode number together identify a file, so two different names for one file
    // compare equal.
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &standard) == 0 &&
           named.st_dev == standard.st_dev && named.st_ino == standard.st_ino;
}

const char* KindDescription(FileKind kind) {
    return kind == FileKind::Png ? "a PNG picture" : "a YUV4MPEG2 stream";
}

const char* KindExtension(FileKind kind) { return kind == FileKind::Png ? ".png" : ".y4m"; }

}  // namespace morvinta::tool
