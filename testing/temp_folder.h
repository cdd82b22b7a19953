// A folder of its own for one test, removed with everything in it afterwards.
#ifndef MORVINTA_TOOL_TESTS_TEMP_FOLDER_H
#define MORVINTA_TOOL_TESTS_TEMP_FOLDER_H

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Makes a uniquely named directory on construction and deletes its whole tree on destruction, so
// paths from File are good only while the object lives. WriteBytes and ReadBytes move whole files
// in binary mode, so bytes pass without newline translation.
struct TempFolder {
    std::filesystem::path path;

    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/morvinta-test-XXXXXX";
        // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy of
        // the pattern.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) != nullptr) path = name.data();
    }
    ~TempFolder() {
        // With an error_code, a failed removal is dropped instead of thrown out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A copy's destructor would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (path / name).string(); }

    // Names of everything in the folder, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator promises no order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#endif  // MORVINTA_TOOL_TESTS_TEMP_FOLDER_H
