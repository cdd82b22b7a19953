#include "file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "atomic_output.h"
#include "output_sink.h"

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    bytes.clear();
    uint8_t chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    if (failed) error = std::string("read error: ") + std::strerror(errno);
    std::fclose(file);
    return !failed;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    AtomicOutput output;
    if (!BeginAtomicOutput(path, output, error)) return false;
    if (!WriteAll(output.fd, bytes.data(), bytes.size(), error)) {
        AbandonAtomicOutput(output);
        return false;
    }
    return CommitAtomicOutput(output, error);
}
