// The detail step as a stage after the stairs: the hooks that weigh each
// pixel from the source's Y, and the GLSL that blends the stairs' pixels by
// what they saved.
#include <string>

#include "hook_text.h"
#include "reconstruct_glsl.h"
#include "reconstruct_hooks.h"

namespace morvinta::shader {
namespace {

const char* const kEdges = "MORVINTA_EDGES";
const char* const kGateSums = "MORVINTA_GATE_SUMS";
const char* const kDetail = "MORVINTA_DETAIL";
const char* const kStairsOut = "MORVINTA_STAIRS_OUT";

// The sums' texture has three columns more on each side than the frame:
// texel i holds the three measures around column i - 3, so that the window
// of any pixel x, whose nine columns run from x - 4 to x + 4 with the
// frame's edges clamped, is the three texels x, x + 3 and x + 6 of a row.
constexpr int32_t kSumsMargin = 3;

}  // namespace

// The gate's measures across in threes, one row of the window's columns a
// texel: the Laplacians' in the first two fields, the gradients' in the
// other two.
std::string DetailSumsHook(const ReconstructHookSettings& settings) {
    std::string text = Header({"CHROMA", "detail sums", kEdges, kGateSums, kEdges, 2 * kSumsMargin});
    text += "\n" + SourceResult(settings).glsl + DetailSumsGlsl();
    text += "\n"
            "vec4 hook() {\n"
            "    ivec2 t = ivec2(HOOKED_pos * vec2(frameSize() + ivec2(" + Int(2 * kSumsMargin) +
            ", 0)));\n"
            "    ivec2 three = threeAcross(t.x - " + Int(kSumsMargin) +
            ", t.y);\n"
            "    return vec4(field(three.x >> 8), field(three.x & 255), field(three.y >> 8), field(three.y & 255));\n"
            "}\n";
    return text;
}

// The window's nine rows of threes, rows beyond the frame's edges clamped,
// and the weight they give (up to 256: its ninth bit in the second field).
// Beside it, but for the edge map, the stairs' Cr: the blend reads the
// stairs' pixels nine times, from texels rather than anew, and the three
// values take 48 bits, so Y and Cb go in a texture of their own.
std::string DetailHook(const ReconstructHookSettings& settings, const StageResult& stairs) {
    const bool preview = settings.params.preview;
    std::string text = Header({"CHROMA", "detail", (preview ? std::string(kEdges) : stairs.binds) + " " + kGateSums,
                               kDetail, kEdges});
    text += "\n" + (preview ? SourceResult(settings).glsl : stairs.glsl) + DetailWeightGlsl(settings.params);
    text += "ivec2 threesAt(int i, int y) {\n"
            "    vec4 t = texelFetch(" + std::string(kGateSums) +
            "_raw, ivec2(i, y), 0);\n"
            "    return ivec2(fieldValue(t.x) * 256 + fieldValue(t.y), fieldValue(t.z) * 256 + fieldValue(t.w));\n"
            "}\n"
            "\n"
            "vec4 hook() {\n"
            "    ivec2 size = frameSize();\n"
            "    ivec2 p = ivec2(HOOKED_pos * " + std::string(kEdges) +
            "_size);\n"
            "    ivec2 sums = ivec2(0);\n"
            "    for (int d = -4; d <= 4; ++d) {\n"
            "        int y = clamp(p.y + d, 0, size.y - 1);\n"
            "        sums += threesAt(p.x, y) + threesAt(p.x + 3, y) + threesAt(p.x + 6, y);\n"
            "    }\n"
            "    int weight = detailWeight(sums.x, sums.y);\n";
    text += preview ? "    return vec4(field(weight & 255), field(weight >> 8), field(0), field(0));\n"
                    : "    return vec4(field(weight & 255), field(weight >> 8), wideFields(" + stairs.function +
                          "(p).z));\n";
    text += "}\n";
    return text;
}

// The stairs' Y and Cb, for the blend.
std::string StairsOutHook(const StageResult& stairs) {
    std::string text = Header({"CHROMA", "stairs out", stairs.binds, kStairsOut, kEdges});
    text += "\n" + stairs.glsl;
    text += "\n"
            "vec4 hook() {\n"
            "    ivec3 v = " + stairs.function + "(ivec2(HOOKED_pos * " + std::string(kEdges) +
            "_size));\n"
            "    return vec4(wideFields(v.x), wideFields(v.y));\n"
            "}\n";
    return text;
}

// As the kernel writes a pixel after the stairs: the stairs' own where the
// weight is 0, else blended towards the binomial of the stairs' pixels
// around it (the frame's edges clamped); in the edge map, 4096 where the
// weight is above 0, over the stairs' map.
StageResult DetailResult(const ReconstructHookSettings& settings, const StageResult& stairs) {
    const std::string weightAt = "int detailWeightAt(ivec2 q) {\n"
                                 "    vec4 t = texelFetch(" + std::string(kDetail) +
                                 "_raw, q, 0);\n"
                                 "    return fieldValue(t.x) + 256 * fieldValue(t.y);\n"
                                 "}\n";
    if (settings.params.preview) {
        return StageResult{stairs.binds + " " + kDetail,
                           stairs.glsl + weightAt + "ivec3 detailAt(ivec2 q) { return detailWeightAt(q) > 0 ? "
                                                    "ivec3(4096, 0, 0) : " + stairs.function + "(q); }\n",
                           "detailAt"};
    }
    const StageResult source = SourceResult(settings);
    std::string glsl = source.glsl + DetailBlendGlsl() + weightAt;
    glsl += "ivec3 stairsOutAt(ivec2 q) {\n"
            "    vec4 a = texelFetch(" + std::string(kStairsOut) +
            "_raw, q, 0);\n"
            "    return ivec3(wideValue(a.xy), wideValue(a.zw), wideValue(texelFetch(" + kDetail +
            "_raw, q, 0).zw));\n"
            "}\n"
            "ivec3 binomialRow(ivec2 q, int last) {\n"
            "    return stairsOutAt(ivec2(max(q.x - 1, 0), q.y)) + 2 * stairsOutAt(q) + "
            "stairsOutAt(ivec2(min(q.x + 1, last), q.y));\n"
            "}\n"
            "ivec3 detailAt(ivec2 q) {\n"
            "    int weight = detailWeightAt(q);\n"
            "    ivec3 own = stairsOutAt(q);\n"
            "    if (weight == 0) return own;\n"
            "    ivec2 last = frameSize() - 1;\n"
            "    ivec3 sum16 = binomialRow(ivec2(q.x, max(q.y - 1, 0)), last.x) + 2 * binomialRow(q, last.x) +\n"
            "                  binomialRow(ivec2(q.x, min(q.y + 1, last.y)), last.x);\n"
            "    return towardsBinomial(own, weight, sum16);\n"
            "}\n";
    return StageResult{source.binds + " " + kStairsOut + " " + kDetail, glsl, "detailAt"};
}

}  // namespace morvinta::shader
