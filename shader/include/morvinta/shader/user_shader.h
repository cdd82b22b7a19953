// The filter as a user shader for players on the GPU: mpv's `//!HOOK`
// format, which libplacebo (mpv's gpu-next, ffmpeg's libplacebo filter) also
// reads. One text holds everything for one set of settings, which are
// written into it, since these players take no parameters from outside.
//
// The shader works on 8-bit YUV 4:2:0, 4:2:2 and 4:4:4 and rewrites the
// planes as the tool rewrites a y4m stream: the samples are converted to the
// filter's YC values as the kit converts them, every pass (or the
// reconstruction) runs as the scalar kernels run it, and a sample changes only where the filter changed a value
// it stands for, subsampled chroma coming back as the mean of the positions
// it covers.
#ifndef MORVINTA_SHADER_USER_SHADER_H
#define MORVINTA_SHADER_USER_SHADER_H

#include <cstdint>
#include <string>

#include "morvinta/kit/settings.h"

namespace morvinta::shader {

// The range of the video the shader will see: nothing in a frame tells it.
enum class SampleRange : int32_t {
    Limited = 0,  // Y 16-235, Cb and Cr 16-240: most video
    Full = 1,     // 0-255
};

// "limited" or "full", as the tool's --range takes it.
const char* SampleRangeName(SampleRange range);

// The stages the shader hooks, in the order the player runs them.
struct HookPlan {
    int32_t lumaPasses;     // hooks that each run one pass on luma (0 for the edge map)
    int32_t chromaPasses;   // hooks that each run one pass on chroma at luma size
    int32_t hooks;          // all hooks, with the two that write the planes back
};

// What the shader for these settings is made of: for n passes, n luma hooks
// and n - 1 chroma hooks before the two that write the planes; the edge map
// takes those two alone. The reconstruction, its edge map too, is two
// chroma hooks at luma size (the edges, the stairs), two more for the detail
// step unless it is 0 (its sums, its weights), and the two that write the
// planes, luma last on the combined planes.
HookPlan PlanHooks(const kit::Settings& settings);

// The whole shader for `settings` as the filter runs them (a lone threshold
// already carried over by the link); values outside their ranges count as
// the nearest within, as the filter takes them.
std::string UserShaderText(const kit::Settings& settings, SampleRange range);

}  // namespace morvinta::shader

#endif  // MORVINTA_SHADER_USER_SHADER_H
