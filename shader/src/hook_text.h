// The parts of a `//!HOOK` block that every hook is written with: its
// directives, and the reads of the planes as the player hands them over.
#ifndef MORVINTA_SHADER_HOOK_TEXT_H
#define MORVINTA_SHADER_HOOK_TEXT_H

#include <cstdint>
#include <string>

namespace morvinta::shader {

struct Directives {
    std::string stage;        // LUMA, CHROMA or NATIVE
    std::string description;  // what the player shows for the hook
    std::string binds;        // textures besides HOOKED, separated by spaces
    std::string save;         // the saved texture, or empty to replace the hooked one
    std::string sizeOf;       // a texture whose size the output takes, or empty for HOOKED's
    int32_t widerBy = 0;      // columns the output has beyond sizeOf's
};

// The directives, from //!HOOK to //!DESC.
std::string Header(const Directives& d);

// The texel of a plane at p, normalized as the player hands samples over.
std::string PlaneTexel(const std::string& texture, const std::string& at);

// chromaShift(): log2 of the chroma subsampling across and down, in a CHROMA
// hook that binds the luma-sized texture `lumaTexture`.
std::string ChromaShiftGlsl(const std::string& lumaTexture);

std::string Int(int32_t value);

}  // namespace morvinta::shader

#endif  // MORVINTA_SHADER_HOOK_TEXT_H
