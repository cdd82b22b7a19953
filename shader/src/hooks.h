// The hooks a user shader is made of, each as the text of one `//!HOOK`
// block.
//
// The filter's passes run in the plane stages, where mpv and libplacebo
// still hold the planes as the video has them, so that what follows (the
// player's chroma scaling and conversion to RGB) sees planes as the tool
// would have written them:
//   - LUMA: one hook per pass, each saving Y after that pass and the passes
//     that smoothed the pixel so far (MORVINTA_Yn); then one that writes the
//     luma plane from the last of them.
//   - CHROMA: one hook per pass but the last, each saving Cb and Cr at luma
//     size after that pass (MORVINTA_Cn); then one that runs the last pass
//     at the positions each chroma sample covers and writes their mean.
// A LUMA hook cannot read the chroma plane, and a CHROMA hook sees only the
// rewritten luma plane, which is why chroma takes the passes' edge decisions
// from the saved luma textures rather than from the planes.
#ifndef MORVINTA_SHADER_HOOKS_H
#define MORVINTA_SHADER_HOOKS_H

#include <cstdint>
#include <string>

#include "morvinta/kernel_levels.h"
#include "sample_scale.h"

namespace morvinta::shader {

struct HookSettings {
    engine::PassParams params;
    SampleScale scale;
    int32_t passes;  // 1 to 8
};

// Pass `pass` (1 to passes) on luma.
std::string LumaPassHook(const HookSettings& settings, int32_t pass);
// The luma plane from the last pass.
std::string LumaWriteHook(const HookSettings& settings);
// Pass `pass` (1 to passes - 1) on chroma, at luma size.
std::string ChromaPassHook(const HookSettings& settings, int32_t pass);
// The last pass on chroma, and the chroma plane from it.
std::string ChromaWriteHook(const HookSettings& settings);

// The edge map: 4096 where the edge test holds and 0 elsewhere, without
// colour.
std::string LumaPreviewHook(const HookSettings& settings);
std::string ChromaPreviewHook(const HookSettings& settings);

}  // namespace morvinta::shader

#endif  // MORVINTA_SHADER_HOOKS_H
