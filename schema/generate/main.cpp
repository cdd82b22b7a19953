// Writes, at build time, the files in which a host lists the filter's
// settings, from the one settings table, so that no host's copy of a name, a
// range, a default or a description is typed by hand.
//
// Usage: morvinta_schema_generate json|tuner|gegl-header OUTPUT
//        morvinta_schema_generate fill TEMPLATE OUTPUT
// OUTPUT "-" writes to standard output (the WebAssembly build runs this
// program in node, where it has no folders of the build).
#include <cstdio>
#include <cstring>
#include <string>

#include "formats.h"

namespace {

using morvinta::schema::generate::EditorPieces;
using morvinta::schema::generate::FillTemplate;

bool ReadFile(const char* path, std::string& text) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

int Write(const std::string& text, const char* path) {
    if (std::strcmp(path, "-") == 0) {
        const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        return std::fflush(stdout) == 0 && written ? 0 : 1;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "morvinta_schema_generate: cannot write %s: check that its folder exists\n", path);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "morvinta_schema_generate: writing %s failed (is the disk full?)\n", path);
        std::remove(path);
        return 1;
    }
    return 0;
}

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s json|tuner|gegl-header OUTPUT\n"
                 "       %s fill TEMPLATE OUTPUT\n",
                 program, program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "morvinta_schema_generate";
    if (argc == 3) {
        const std::string format = argv[1];
        if (format == "json") return Write(morvinta::schema::generate::TableJson(), argv[2]);
        if (format == "tuner") return Write(morvinta::schema::generate::TunerSettingsScript(), argv[2]);
        if (format == "gegl-header") return Write(morvinta::schema::generate::GeglSettingWords(), argv[2]);
        return Usage(program);
    }
    if (argc != 4 || std::strcmp(argv[1], "fill") != 0) return Usage(program);
    std::string text;
    if (!ReadFile(argv[2], text)) {
        std::fprintf(stderr, "morvinta_schema_generate: cannot read the template %s\n", argv[2]);
        return 1;
    }
    std::string problem;
    const std::string filled = FillTemplate(text, EditorPieces(), problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "morvinta_schema_generate: %s: %s\n", argv[2], problem.c_str());
        return 1;
    }
    return Write(filled, argv[3]);
}
