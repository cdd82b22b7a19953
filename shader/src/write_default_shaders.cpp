// Writes the shaders that are installed with the tool, for the default
// settings: morvinta.glsl for limited-range video and
// morvinta-full-range.glsl for full-range video, into the folder given.
#include <cstdio>
#include <string>

#include "morvinta/kit/settings.h"
#include "morvinta/shader/user_shader.h"

namespace {

bool WriteText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const morvinta::kit::Settings settings = morvinta::kit::DefaultSettings();
    const std::string folder = argv[1];
    const struct {
        const char* name;
        morvinta::shader::SampleRange range;
    } files[] = {{"morvinta.glsl", morvinta::shader::SampleRange::Limited},
                 {"morvinta-full-range.glsl", morvinta::shader::SampleRange::Full}};
    for (const auto& file : files) {
        const std::string path = folder + "/" + file.name;
        if (!WriteText(path, morvinta::shader::UserShaderText(settings, file.range))) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
