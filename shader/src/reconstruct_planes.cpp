// The two hooks that write the planes from the last stage's result, and the
// order of all the method's hooks.
#include <string>
#include <vector>

#include "glsl_library.h"
#include "hook_text.h"
#include "reconstruct_hooks.h"

namespace morvinta::shader {

// Each chroma sample covers up to 2 x 2 luma positions (fewer on the last
// column or row of an odd size) and comes back as the mean of their values.
// At 8 bits every value the method leaves comes back as its own sample, so
// a sample none of whose positions changed is the one it was; a sample that
// stays goes out as the plane's own texel, whatever its depth.
std::string ChromaPlaneHook(const ReconstructHookSettings& settings, const StageResult& last) {
    const std::string lumaSized = last.binds.substr(0, last.binds.find(' '));
    const std::string size = lumaSized + "_size";
    std::string text = Header({"CHROMA", "chroma plane", last.binds, "", ""});
    text += "\n" + last.glsl + ChromaOutGlsl(settings.scale) + ChromaShiftGlsl(lumaSized);
    text += "\n"
            "vec4 hook() {\n"
            "    ivec2 size = ivec2(" + size +
            ");\n"
            "    ivec2 shift = chromaShift();\n"
            "    ivec2 cp = ivec2(HOOKED_pos * HOOKED_size);\n"
            "    vec4 stored = " + PlaneTexel("HOOKED", "cp") +
            ";\n"
            "    ivec2 first = cp << shift;\n"
            "    ivec2 last = min(first + (ivec2(1) << shift) - 1, size - 1);\n"
            "    bool wide = last.x > first.x, high = last.y > first.y;\n"
            "    ivec2 sum = " + last.function +
            "(first).yz;\n"
            "    if (wide) sum += " + last.function +
            "(first + ivec2(1, 0)).yz;\n"
            "    if (high) sum += " + last.function +
            "(first + ivec2(0, 1)).yz;\n"
            "    if (wide && high) sum += " + last.function +
            "(first + ivec2(1, 1)).yz;\n"
            "    int log2Count = int(wide) + int(high);\n"
            "    int cb = chromaFromSum(sum.x, log2Count), cr = chromaFromSum(sum.y, log2Count);\n"
            "    return vec4(cb == sampleOf(stored.x) ? stored.x : float(cb) / 255.0,\n"
            "                cr == sampleOf(stored.y) ? stored.y : float(cr) / 255.0, stored.zw);\n"
            "}\n";
    return text;
}

// The combined planes hold luma at its own size in the first channel, as
// the plane had it: the luma plane's sample at each position.
std::string LumaPlaneHook(const ReconstructHookSettings& settings, const StageResult& last) {
    std::string text = Header({"NATIVE", "luma plane", last.binds, "", ""});
    text += "\n" + last.glsl + LumaOutGlsl(settings.scale);
    text += "\n"
            "vec4 hook() {\n"
            "    ivec2 p = ivec2(HOOKED_pos * HOOKED_size);\n"
            "    vec4 stored = " + PlaneTexel("HOOKED", "p") +
            ";\n"
            "    int y = ycToLuma(" + last.function +
            "(p).x);\n"
            "    if (y == sampleOf(stored.x)) return stored;\n"
            "    return vec4(float(y) / 255.0, stored.yzw);\n"
            "}\n";
    return text;
}

// The player runs the hooks of a stage in the order of the file, and the
// chroma plane's stage before the combined planes'.
// The detail step at 0 is no step: the kernel skips it, and so do the hooks.
std::vector<std::string> ReconstructHooks(const ReconstructHookSettings& settings) {
    const StageResult stairs = StairsResult(settings, SourceResult(settings));
    std::vector<std::string> hooks = {EdgesHook(settings), StairsHook(settings)};
    StageResult last = stairs;
    if (settings.params.detail > 0) {
        hooks.push_back(DetailSumsHook(settings));
        hooks.push_back(DetailHook(settings, stairs));
        if (!settings.params.preview) hooks.push_back(StairsOutHook(stairs));
        last = DetailResult(settings, stairs);
    }
    hooks.push_back(ChromaPlaneHook(settings, last));
    hooks.push_back(LumaPlaneHook(settings, last));
    return hooks;
}

}  // namespace morvinta::shader
