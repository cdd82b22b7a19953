#include "hooks.h"

#include <string>

#include "glsl_library.h"
#include "hook_text.h"

namespace morvinta::shader {
namespace {

std::string LumaTexture(int32_t pass) { return "MORVINTA_Y" + Int(pass); }
std::string ChromaTexture(int32_t pass) { return "MORVINTA_C" + Int(pass); }

// The bit of the saved luma texture that says pass `pass` smoothed the pixel.
std::string PassBit(int32_t pass) { return Int(1 << (pass - 1)); }

// chromaAt(q): Cb and Cr at luma position q before pass `pass`.
std::string ChromaBeforeGlsl(int32_t pass) {
    if (pass == 1) {
        return "ivec2 chromaAt(ivec2 q) {\n"
               "    vec4 t = " + PlaneTexel("HOOKED", "q >> chromaShift()") +
               ";\n"
               "    return ivec2(chromaToYc(t.x), chromaToYc(t.y));\n"
               "}\n";
    }
    const std::string before = ChromaTexture(pass - 1);
    return "ivec2 chromaAt(ivec2 q) {\n"
           "    vec4 t = texelFetch(" + before + "_raw, q, 0);\n"
           "    return ivec2(wideValue(t.xy), wideValue(t.zw));\n"
           "}\n";
}

// chromaAfter(q): Cb and Cr at q after pass `pass`, which smoothed q where
// the saved luma texture says so (only ever an interior pixel).
std::string ChromaAfterGlsl(int32_t pass, const std::string& lumaTexture) {
    return "ivec2 chromaAfter(ivec2 q) {\n"
           "    ivec2 c = chromaAt(q);\n"
           "    if ((fieldValue(texelFetch(" + lumaTexture + "_raw, q, 0).z) & " + PassBit(pass) +
           ") == 0) return c;\n"
           "    return blendChroma(c, chromaAt(q + ivec2(-1, 0)), chromaAt(q + ivec2(1, 0)),\n"
           "                       chromaAt(q + ivec2(0, -1)), chromaAt(q + ivec2(0, 1)));\n"
           "}\n";
}

}  // namespace

std::string LumaPassHook(const HookSettings& settings, int32_t pass) {
    const bool first = pass == 1;
    const std::string before = first ? std::string() : LumaTexture(pass - 1);
    std::string text = Header({"LUMA", "luma, pass " + Int(pass) + " of " + Int(settings.passes), before,
                               LumaTexture(pass), ""});
    text += "\n";
    const bool last = pass == settings.passes;
    if (first) text += SamplesInGlsl(settings.scale);
    if (last) text += LumaOutGlsl(settings.scale);
    text += FieldsGlsl() + InteriorGlsl() + EdgeTestGlsl(settings.params) + BlendGlsl(settings.params, true, false);
    text += first ? "int lumaAt(ivec2 q) { return lumaToYc(" + PlaneTexel("HOOKED", "q") + ".x); }\n"
                  : "int lumaAt(ivec2 q) { return wideValue(texelFetch(" + before + "_raw, q, 0).xy); }\n";
    text += "\n"
            "vec4 hook() {\n"
            "    ivec2 size = ivec2(HOOKED_size);\n"
            "    ivec2 p = ivec2(HOOKED_pos * HOOKED_size);\n";
    text += first ? "    int c = lumaAt(p);\n"
                    "    int smoothed = 0;\n"
                  : "    vec4 was = texelFetch(" + before +
                        "_raw, p, 0);\n"
                        "    int c = wideValue(was.xy);\n"
                        "    int smoothed = fieldValue(was.z);  // the passes before this one\n";
    text += "    if (interior(p, size)) {\n"
            "        int l = lumaAt(p + ivec2(-1, 0)), r = lumaAt(p + ivec2(1, 0));\n"
            "        int u = lumaAt(p + ivec2(0, -1)), d = lumaAt(p + ivec2(0, 1));\n"
            "        if (isEdge(l, r, u, d, c)) {\n"
            "            c = blendLuma(c, l, r, u, d);\n"
            "            smoothed |= " + PassBit(pass) +
            ";\n"
            "        }\n"
            "    }\n"
            "    return vec4(wideFields(c), field(smoothed), " + std::string(last ? "field(ycToLuma(c))" : "0.0") +
            ");\n"
            "}\n";
    return text;
}

// The last luma pass left the sample for its Y value in the fourth channel.
// The tool writes a sample back only where the filter changed the value it
// stands for; at 8 bits every value it leaves comes back as its own sample,
// so comparing samples gives the same bytes, and a sample that stays goes
// out as the plane's own texel, whatever its depth.
std::string LumaWriteHook(const HookSettings& settings) {
    const std::string last = LumaTexture(settings.passes);
    std::string text = Header({"LUMA", "luma plane", last, "", ""});
    text += "\n" + SamplesInGlsl(settings.scale) + FieldsGlsl();
    text += "\n"
            "vec4 hook() {\n"
            "    ivec2 p = ivec2(HOOKED_pos * HOOKED_size);\n"
            "    vec4 stored = " + PlaneTexel("HOOKED", "p") +
            ";\n"
            "    int y = fieldValue(texelFetch(" + last +
            "_raw, p, 0).w);\n"
            "    if (y == sampleOf(stored.x)) return stored;\n"
            "    return vec4(float(y) / 255.0, stored.yzw);\n"
            "}\n";
    return text;
}

std::string ChromaPassHook(const HookSettings& settings, int32_t pass) {
    const std::string masks = LumaTexture(settings.passes);
    std::string binds = masks;
    if (pass > 1) binds += " " + ChromaTexture(pass - 1);
    std::string text = Header({"CHROMA", "chroma, pass " + Int(pass) + " of " + Int(settings.passes), binds,
                               ChromaTexture(pass), masks});
    text += "\n";
    if (pass == 1) text += SamplesInGlsl(settings.scale) + ChromaShiftGlsl(masks);
    text += FieldsGlsl() + BlendGlsl(settings.params, false, true) + ChromaBeforeGlsl(pass) +
            ChromaAfterGlsl(pass, masks);
    text += "\n"
            "vec4 hook() {\n"
            "    ivec2 c = chromaAfter(ivec2(HOOKED_pos * " + masks +
            "_size));\n"
            "    return vec4(wideFields(c.x), wideFields(c.y));\n"
            "}\n";
    return text;
}

// Each chroma sample covers up to 2 x 2 luma positions (fewer on the last
// column or row of an odd size); it comes back as the mean of their values
// after the last pass, where any of them changed. The positions are taken
// one by one, without loops, and a sample none of whose positions any pass
// smoothed goes out at once.
std::string ChromaWriteHook(const HookSettings& settings) {
    const int32_t pass = settings.passes;
    const std::string masks = LumaTexture(pass);
    std::string binds = masks;
    if (pass > 1) binds += " " + ChromaTexture(pass - 1);
    std::string text = Header({"CHROMA", "chroma plane, pass " + Int(pass) + " of " + Int(pass), binds, "", ""});
    text += "\n" + SamplesInGlsl(settings.scale) + ChromaOutGlsl(settings.scale) + FieldsGlsl() +
            ChromaShiftGlsl(masks) + BlendGlsl(settings.params, false, true);
    text += "int smoothedBy(ivec2 q) { return fieldValue(texelFetch(" + masks + "_raw, q, 0).z); }\n";
    if (pass == 1) {
        text += "ivec2 chromaSample(ivec2 c) {\n"
                "    vec4 t = " + PlaneTexel("HOOKED", "clamp(c, ivec2(0), ivec2(HOOKED_size) - 1)") +
                ";\n"
                "    return ivec2(chromaToYc(t.x), chromaToYc(t.y));\n"
                "}\n";
    } else {
        text += ChromaBeforeGlsl(pass) + ChromaAfterGlsl(pass, masks);
    }
    text += "\n"
            "vec4 hook() {\n"
            "    ivec2 size = ivec2(" + masks +
            "_size);\n"
            "    ivec2 shift = chromaShift();\n"
            "    ivec2 cp = ivec2(HOOKED_pos * HOOKED_size);\n"
            "    vec4 stored = " + PlaneTexel("HOOKED", "cp") +
            ";\n"
            "    ivec2 first = cp << shift;\n"
            "    ivec2 last = min(first + (ivec2(1) << shift) - 1, size - 1);\n"
            "    bool wide = last.x > first.x, high = last.y > first.y;\n";
    if (pass == 1) {
        text += "    bool s00 = smoothedBy(first) != 0;\n"
                "    bool s10 = wide && smoothedBy(first + ivec2(1, 0)) != 0;\n"
                "    bool s01 = high && smoothedBy(first + ivec2(0, 1)) != 0;\n"
                "    bool s11 = wide && high && smoothedBy(first + ivec2(1, 1)) != 0;\n"
                "    if (!(s00 || s10 || s01 || s11)) return stored;\n"
                "    // Before the pass a position's neighbours have the chroma of this sample or of\n"
                "    // the four beside it; inside a block the neighbour is in the block. Only\n"
                "    // smoothed positions, never on the border, use the samples beside, so those\n"
                "    // are always inside the plane.\n"
                "    ivec2 c = ivec2(chromaToYc(stored.x), chromaToYc(stored.y));\n"
                "    ivec2 l = chromaSample(cp + ivec2(-1, 0)), r = chromaSample(cp + ivec2(1, 0));\n"
                "    ivec2 u = chromaSample(cp + ivec2(0, -1)), d = chromaSample(cp + ivec2(0, 1));\n"
                "    ivec2 rightOfFirst = shift.x == 1 ? c : r, belowFirst = shift.y == 1 ? c : d;\n"
                "    ivec2 sum = s00 ? blendChroma(c, l, rightOfFirst, u, belowFirst) : c;\n"
                "    if (wide) sum += s10 ? blendChroma(c, c, r, u, belowFirst) : c;\n"
                "    if (high) sum += s01 ? blendChroma(c, l, rightOfFirst, c, d) : c;\n"
                "    if (wide && high) sum += s11 ? blendChroma(c, c, r, c, d) : c;\n";
    } else {
        text += "    int smoothed = smoothedBy(first) | (wide ? smoothedBy(first + ivec2(1, 0)) : 0) |\n"
                "                   (high ? smoothedBy(first + ivec2(0, 1)) : 0) |\n"
                "                   (wide && high ? smoothedBy(first + ivec2(1, 1)) : 0);\n"
                "    // Where no pass smoothed any of the positions, their values are the sample's own.\n"
                "    if (smoothed == 0) return stored;\n"
                "    ivec2 sum = chromaAfter(first);\n"
                "    if (wide) sum += chromaAfter(first + ivec2(1, 0));\n"
                "    if (high) sum += chromaAfter(first + ivec2(0, 1));\n"
                "    if (wide && high) sum += chromaAfter(first + ivec2(1, 1));\n";
    }
    text += "    int log2Count = int(wide) + int(high);\n"
            "    int cb = chromaFromSum(sum.x, log2Count), cr = chromaFromSum(sum.y, log2Count);\n"
            "    // As for luma, a sample that stays goes out as the plane's own texel.\n"
            "    return vec4(cb == sampleOf(stored.x) ? stored.x : float(cb) / 255.0,\n"
            "                cr == sampleOf(stored.y) ? stored.y : float(cr) / 255.0, stored.zw);\n"
            "}\n";
    return text;
}

// The preview paints each interior pixel that passes the edge test 4096 and
// everything else, the border too, 0.
std::string LumaPreviewHook(const HookSettings& settings) {
    std::string text = Header({"LUMA", "edge map", "", "", ""});
    text += "\n" + SamplesInGlsl(settings.scale) + LumaOutGlsl(settings.scale) + InteriorGlsl() +
            EdgeTestGlsl(settings.params);
    text += "int lumaAt(ivec2 q) { return lumaToYc(" + PlaneTexel("HOOKED", "q") + ".x); }\n";
    text += "\n"
            "vec4 hook() {\n"
            "    ivec2 size = ivec2(HOOKED_size);\n"
            "    ivec2 p = ivec2(HOOKED_pos * HOOKED_size);\n"
            "    vec4 stored = " + PlaneTexel("HOOKED", "p") +
            ";\n"
            "    int c = lumaToYc(stored.x);\n"
            "    bool edge = false;\n"
            "    if (interior(p, size)) {\n"
            "        edge = isEdge(lumaAt(p + ivec2(-1, 0)), lumaAt(p + ivec2(1, 0)), lumaAt(p + ivec2(0, -1)),\n"
            "                      lumaAt(p + ivec2(0, 1)), c);\n"
            "    }\n"
            "    int y = ycToLuma(edge ? 4096 : 0);\n"
            "    if (y == sampleOf(stored.x)) return stored;\n"
            "    return vec4(float(y) / 255.0, stored.yzw);\n"
            "}\n";
    return text;
}

// Cb = Cr = 0 at every position, so every chroma sample becomes the one for
// 0 (a sample that is that already goes out as the plane's own texel).
std::string ChromaPreviewHook(const HookSettings& settings) {
    std::string text = Header({"CHROMA", "edge map, chroma plane", "", "", ""});
    text += "\n" + SamplesInGlsl(settings.scale) + ChromaOutGlsl(settings.scale);
    text += "\n"
            "vec4 hook() {\n"
            "    vec4 stored = " + PlaneTexel("HOOKED", "ivec2(HOOKED_pos * HOOKED_size)") +
            ";\n"
            "    int none = chromaFromSum(0, 0);\n"
            "    return vec4(sampleOf(stored.x) == none ? stored.x : float(none) / 255.0,\n"
            "                sampleOf(stored.y) == none ? stored.y : float(none) / 255.0, stored.zw);\n"
            "}\n";
    return text;
}

}  // namespace morvinta::shader
