#include "glsl_library.h"

#include <string>

namespace morvinta::shader {
namespace {

std::string Int(int32_t value) { return std::to_string(value); }

}  // namespace

// The samples arrive as normalized values; times 255 they are whole to well
// within rounding. The kit rounds (y - black) x 4096 / span half away from
// zero; no such quotient of an 8-bit sample lies within 1/510 of a half
// (the spans are 219, 224 and 255), while single-precision floats hold it
// to within 1/1800 at most, so rounding the float product to the nearest
// integer gives the kit's value, and no division is needed.
std::string SamplesInGlsl(const SampleScale& scale) {
    return "int sampleOf(float v) { return int(round(v * 255.0)); }\n"
           "int lumaToYc(float v) { return int(round(float(sampleOf(v) - " + Int(scale.lumaBlack) + ") * (4096.0 / " +
           Int(scale.lumaSpan) + ".0))); }\n"
           "int chromaToYc(float v) { return int(round(float(sampleOf(v) - 128) * (4096.0 / " + Int(scale.chromaSpan) +
           ".0))); }\n";
}

// The same conversions from samples held as integers, as the
// reconstruction passes them between its hooks.
std::string SampleValuesGlsl(const SampleScale& scale) {
    return "int sampleOf(float v) { return int(round(v * 255.0)); }\n"
           "int lumaOfSample(int s) { return int(round(float(s - " + Int(scale.lumaBlack) + ") * (4096.0 / " +
           Int(scale.lumaSpan) + ".0))); }\n"
           "int chromaOfSample(int s) { return int(round(float(s - 128) * (4096.0 / " + Int(scale.chromaSpan) +
           ".0))); }\n";
}

// The offset is part of the one fraction that is rounded, as in the kit;
// the divisor is a power of two, and a fraction below zero gives the sample
// 0 whichever way it would round.
std::string LumaOutGlsl(const SampleScale& scale) {
    return "int ycToLuma(int y) { return clamp((max(y * " + Int(scale.lumaSpan) + " + " + Int(scale.lumaBlack * 4096) +
           ", 0) + 2048) >> 12, 0, 255); }\n";
}

// The divisor 4096 x 2^log2Count is a power of two, so the rounding is a
// shift; below zero the sample is 0 whichever way it would round.
std::string ChromaOutGlsl(const SampleScale& scale) {
    return "int chromaFromSum(int sum, int log2Count) {\n"
           "    int shift = 12 + log2Count;\n"
           "    int n = max(sum * " + Int(scale.chromaSpan) + " + (128 << shift), 0);\n"
           "    return clamp((n + (1 << (shift - 1))) >> shift, 0, 255);\n"
           "}\n";
}

// Players keep a hook's output in a texture format of their choosing: mpv
// takes --fbo-format (8-bit unorm with rgba8), libplacebo half floats. An
// 8-bit field stored a quarter step above its value comes back exactly from
// each of them, whether they round or truncate on the way in.
std::string FieldsGlsl() {
    return "float field(int v) { return (float(v) + 0.25) * (1.0 / 255.0); }\n"
           "int fieldValue(float x) { return int(floor(x * 255.0 + 0.5)); }\n"
           "vec2 wideFields(int v) { v += 32768; return vec2(field(v >> 8), field(v & 255)); }\n"
           "int wideValue(vec2 f) { return fieldValue(f.x) * 256 + fieldValue(f.y) - 32768; }\n";
}

std::string InteriorGlsl() {
    return "bool interior(ivec2 p, ivec2 size) { return all(greaterThan(p, ivec2(0))) && all(lessThan(p, size - 1)); "
           "}\n";
}

// The same steps as IsEdgePixel, in the same order. A magnitude beyond the
// largest threshold passes whatever the other is, so clamping it inside the
// square keeps the sums within 32 bits; the angle test takes the unclamped
// magnitudes.
std::string EdgeTestGlsl(const engine::PassParams& params) {
    const bool angleMask = params.angleFactor >= 0;
    std::string text = "const int THRESHOLD_A2 = " + Int(params.thresholdA2) +
                       ";\n"
                       "const int THRESHOLD_B2 = " + Int(params.thresholdB2) + ";\n";
    if (angleMask) text += "const int ANGLE_FACTOR = " + Int(params.angleFactor) + ";\n";
    text += "int clampedSquare(int m) { m = min(m, 4096); return m * m; }\n";
    if (angleMask) {
        text += "bool awayFromAxes(int a, int b) { return min(a, b) * ANGLE_FACTOR > max(a, b) * 256; }\n";
    }
    text +=
        "bool isEdge(int l, int r, int u, int d, int c) {\n"
        "    int dx = abs(r - l), dy = abs(d - u);\n"
        "    if (clampedSquare(dx) + clampedSquare(dy) < THRESHOLD_A2) return false;\n";
    if (angleMask) text += "    if (!awayFromAxes(dx, dy)) return false;\n";
    text +=
        "    int hc = max(abs(l - c), abs(r - c)), vc = max(abs(u - c), abs(d - c));\n"
        "    if (clampedSquare(hc) + clampedSquare(vc) < THRESHOLD_B2) return false;\n";
    text += angleMask ? "    return awayFromAxes(hc, vc);\n" : "    return true;\n";
    text += "}\n";
    return text;
}

// The centre weighs 4 x (256 - s) and each neighbour s, 1024 in all; the
// division truncates toward zero, as C's does, and only luma adds the
// rounding term.
std::string BlendGlsl(const engine::PassParams& params, bool luma, bool chroma) {
    std::string text = "const int STRENGTH = " + Int(params.strength) +
                       ";\n"
                       "const int CENTRE = " + Int(4 * (256 - params.strength)) +
                       ";\n"
                       "int truncated(int v) { return v < 0 ? -((-v) >> 10) : v >> 10; }\n";
    if (luma) {
        text += "int blendLuma(int c, int l, int r, int u, int d) {\n"
                "    return truncated(CENTRE * c + STRENGTH * (l + r + u + d) + 512);\n"
                "}\n";
    }
    if (chroma) {
        text += "ivec2 blendChroma(ivec2 c, ivec2 l, ivec2 r, ivec2 u, ivec2 d) {\n"
                "    ivec2 v = CENTRE * c + STRENGTH * (l + r + u + d);\n"
                "    return ivec2(truncated(v.x), truncated(v.y));\n"
                "}\n";
    }
    return text;
}

}  // namespace morvinta::shader
