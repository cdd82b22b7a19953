// The edge mask and the stairs: the hooks that decide, and the GLSL that
// reads what they decided.
#include <string>

#include "glsl_library.h"
#include "hook_text.h"
#include "reconstruct_glsl.h"
#include "reconstruct_hooks.h"

namespace morvinta::shader {
namespace {

const char* const kEdges = "MORVINTA_EDGES";
const char* const kStairs = "MORVINTA_STAIRS";

// The stairs' fields: the two shares (up to 256, the ninth bit of each in
// the flags), the neighbours they take from, and a thin feature's mark.
const char* const kStairsFlags =
    "const int HIGH_WV = 1, HIGH_WH = 2, FROM_BELOW = 4, FROM_RIGHT = 8, THIN_FEATURE = 16;\n";

}  // namespace

// The kernel's mask rows: an edge to the right but in the last column, and
// below but in the last row; with those of the pixel below and the one on
// the right that lie in the frame. Samples are read at 8-bit precision.
std::string EdgesHook(const ReconstructHookSettings& settings) {
    std::string text = Header({"CHROMA", "edges", "LUMA", kEdges, "LUMA"});
    text += "\n" + SampleValuesGlsl(settings.scale) + FieldsGlsl() + ChromaShiftGlsl("LUMA") + EdgeBitsGlsl() +
            ColourDistanceGlsl(settings.params);
    text += "ivec3 samplesAt(ivec2 q) {\n"
            "    vec4 c = " + PlaneTexel("HOOKED", "q >> chromaShift()") +
            ";\n"
            "    return ivec3(sampleOf((" + PlaneTexel("LUMA", "q") +
            ").x), sampleOf(c.x), sampleOf(c.y));\n"
            "}\n"
            "ivec3 ycOf(ivec3 s) { return ivec3(lumaOfSample(s.x), chromaOfSample(s.y), chromaOfSample(s.z)); }\n"
            "\n"
            "vec4 hook() {\n"
            "    ivec2 size = ivec2(LUMA_size);\n"
            "    ivec2 p = ivec2(HOOKED_pos * LUMA_size);\n"
            "    ivec3 s = samplesAt(p);\n"
            "    ivec3 own = ycOf(s);\n"
            "    bool wide = p.x + 1 < size.x, high = p.y + 1 < size.y;\n"
            "    ivec3 right = wide ? ycOf(samplesAt(p + ivec2(1, 0))) : own;\n"
            "    ivec3 below = high ? ycOf(samplesAt(p + ivec2(0, 1))) : own;\n"
            "    int bits = 0;\n"
            "    if (wide && differ(own, right)) bits |= EDGE_RIGHT;\n"
            "    if (high && differ(own, below)) bits |= EDGE_BELOW;\n"
            "    if (wide && high) {\n"
            "        ivec3 corner = ycOf(samplesAt(p + ivec2(1, 1)));\n"
            "        if (differ(below, corner)) bits |= BELOW_EDGE_RIGHT;\n"
            "        if (differ(right, corner)) bits |= RIGHT_EDGE_BELOW;\n"
            "    }\n"
            "    return vec4(field(bits), field(s.x), field(s.y), field(s.z));\n"
            "}\n";
    return text;
}

StageResult SourceResult(const ReconstructHookSettings& settings) {
    return StageResult{kEdges, SampleValuesGlsl(settings.scale) + FieldsGlsl() + EdgeBitsGlsl() + SourceGlsl(kEdges),
                       "sourceAt"};
}

// The kernel's loop over a row's pixels, for one pixel: of the stairs above
// and below, and of those left and right, it takes from the one that gives
// more; with no stair, a pixel with edges on two sides or more that is not a
// line along a row or a column is a thin feature.
std::string StairsHook(const ReconstructHookSettings& settings) {
    std::string text = Header({"CHROMA", "stairs", kEdges, kStairs, kEdges});
    text += "\n" + SourceResult(settings).glsl + ColourDistanceGlsl(settings.params) + StairsGlsl(settings.params) +
            kStairsFlags;
    text += "\n"
            "vec4 hook() {\n"
            "    ivec2 size = frameSize();\n"
            "    ivec2 p = ivec2(HOOKED_pos * " + std::string(kEdges) +
            "_size);\n"
            "    int x = p.x, y = p.y;\n"
            "    int here = edgesAt(p);\n"
            "    bool up = (edgesAt(p - ivec2(0, 1)) & EDGE_BELOW) != 0, down = (here & EDGE_BELOW) != 0;\n"
            "    bool left = (edgesAt(p - ivec2(1, 0)) & EDGE_RIGHT) != 0, right = (here & EDGE_RIGHT) != 0;\n"
            "    if (!(up || down || left || right)) return vec4(field(0), field(0), field(0), field(0));\n"
            "    int fromAbove = up ? shareAt(false, x, y - 1, -1) : 0;\n"
            "    int fromBelow = down ? shareAt(false, x, y, 1) : 0;\n"
            "    int fromLeft = left ? shareAt(true, y, x - 1, -1) : 0;\n"
            "    int fromRight = right ? shareAt(true, y, x, 1) : 0;\n"
            "    int wv = max(fromAbove, fromBelow), wh = max(fromLeft, fromRight);\n"
            "    int sides = int(up) + int(down) + int(left) + int(right);\n"
            "    bool straight = sides == 2 && ((up && down) || (left && right));\n"
            "    bool thin = wv + wh == 0 && sides >= 2 && !straight && x > 0 && x + 1 < size.x && y > 0 &&\n"
            "                y + 1 < size.y;\n"
            "    int flags = (wv >> 8) * HIGH_WV + (wh >> 8) * HIGH_WH + (fromAbove > fromBelow ? 0 : FROM_BELOW) +\n"
            "                (fromLeft > fromRight ? 0 : FROM_RIGHT) + (thin ? THIN_FEATURE : 0);\n"
            "    return vec4(field(wv & 255), field(wh & 255), field(flags), field(0));\n"
            "}\n";
    return text;
}

// As the kernel writes a pixel from the shares: the neighbour of the larger
// share above or below, and left or right, or a thin feature's four.
StageResult StairsResult(const ReconstructHookSettings& settings, const StageResult& source) {
    std::string glsl = source.glsl + kStairsFlags + PixelBlendGlsl(settings.params);
    glsl += "// The shares and the flags the stairs saved for q.\n"
            "ivec3 stairsDecision(ivec2 q) {\n"
            "    vec4 t = texelFetch(" + std::string(kStairs) +
            "_raw, q, 0);\n"
            "    int flags = fieldValue(t.z);\n"
            "    return ivec3(fieldValue(t.x) + ((flags & HIGH_WV) != 0 ? 256 : 0),\n"
            "                 fieldValue(t.y) + ((flags & HIGH_WH) != 0 ? 256 : 0), flags);\n"
            "}\n";
    if (settings.params.preview) {
        glsl += "ivec3 stairsAt(ivec2 q) {\n"
                "    ivec3 d = stairsDecision(q);\n"
                "    bool changed = d.x + d.y > 0 || (d.z & THIN_FEATURE) != 0;\n"
                "    return ivec3(changed ? 4096 : 0, 0, 0);\n"
                "}\n";
    } else {
        glsl += "ivec3 stairsAt(ivec2 q) {\n"
                "    ivec3 d = stairsDecision(q);\n"
                "    ivec3 own = " + source.function +
                "(q);\n"
                "    if ((d.z & THIN_FEATURE) != 0) {\n"
                "        return towardsNeighbours(own, " + source.function + "(q - ivec2(0, 1)), " +
                source.function + "(q + ivec2(0, 1)),\n"
                "                                 " + source.function + "(q - ivec2(1, 0)), " + source.function +
                "(q + ivec2(1, 0)));\n"
                "    }\n"
                "    if (d.x + d.y == 0) return own;\n"
                "    ivec3 vn = d.x == 0 ? own : " + source.function +
                "(q + ivec2(0, (d.z & FROM_BELOW) != 0 ? 1 : -1));\n"
                "    ivec3 hn = d.y == 0 ? own : " + source.function +
                "(q + ivec2((d.z & FROM_RIGHT) != 0 ? 1 : -1, 0));\n"
                "    return blendPixel(own, d.x, vn, d.y, hn);\n"
                "}\n";
    }
    return StageResult{source.binds + " " + kStairs, glsl, "stairsAt"};
}

}  // namespace morvinta::shader
