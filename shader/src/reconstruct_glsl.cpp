#include "reconstruct_glsl.h"

#include <string>

#include "hook_text.h"

namespace morvinta::shader {

// The two bits of the kernel's mask, and two of the neighbours' beside
// them, so that a step along a run reads one texel: whether a crossing runs
// through both rows (or columns) of a run is then in the texel of its upper
// (or left) pixel.
std::string EdgeBitsGlsl() {
    return "const int EDGE_BELOW = 1;  // the pixel and the one below it differ\n"
           "const int EDGE_RIGHT = 2;  // the pixel and the one on its right differ\n"
           "const int BELOW_EDGE_RIGHT = 4;  // the one below and the one below on the right differ\n"
           "const int RIGHT_EDGE_BELOW = 8;  // the one on the right and the one below it differ\n";
}

// The factors are those of DistanceOf. The bound before the products is the
// kernel's too: it never decides, since it is never below the distance, but
// keeping it keeps the two the same code.
std::string ColourDistanceGlsl(const engine::ReconstructParams& params) {
    return "const int EDGE_THRESHOLD = " + Int(params.threshold) +
           ";\n"
           "int distanceOf(ivec3 a, ivec3 b) {\n"
           "    ivec3 d = a - b;\n"
           "    int dr = abs(d.x + ((1436 * d.z) >> 10));\n"
           "    int dg = abs(d.x - ((352 * d.y + 731 * d.z) >> 10));\n"
           "    int db = abs(d.x + ((1815 * d.y) >> 10));\n"
           "    return max(max(dr, dg), db);\n"
           "}\n"
           "bool differ(ivec3 a, ivec3 b) {\n"
           "    ivec3 d = abs(a - b);\n"
           "    return d.x + 2 * d.y + 2 * d.z + 1 >= EDGE_THRESHOLD && distanceOf(a, b) >= EDGE_THRESHOLD;\n"
           "}\n";
}

// The samples, not the YC values, pass between the hooks: three 8-bit
// fields, where the values would take 48 bits.
std::string SourceGlsl(const std::string& texture) {
    return "ivec2 frameSize() { return ivec2(" + texture +
           "_size); }\n"
           "int edgesAt(ivec2 q) {\n"
           "    if (any(lessThan(q, ivec2(0))) || any(greaterThanEqual(q, frameSize()))) return 0;\n"
           "    return fieldValue(texelFetch(" + texture +
           "_raw, q, 0).x);\n"
           "}\n"
           "ivec3 sourceAt(ivec2 q) {\n"
           "    vec4 t = texelFetch(" + texture +
           "_raw, q, 0);\n"
           "    return ivec3(lumaOfSample(fieldValue(t.y)), chromaOfSample(fieldValue(t.z)),\n"
           "                 chromaOfSample(fieldValue(t.w)));\n"
           "}\n";
}

// The kernel's int16_t results need no truncation: both are means of values
// that fit.
std::string PixelBlendGlsl(const engine::ReconstructParams& params) {
    return "const int THIN = " + Int(params.thin) +
           ";\n"
           "ivec3 blendPixel(ivec3 own, int wv, ivec3 vn, int wh, ivec3 hn) {\n"
           "    return (own * 256 + wv * (vn - own) + wh * (hn - own) + 128) >> 8;\n"
           "}\n"
           "ivec3 towardsNeighbours(ivec3 own, ivec3 n, ivec3 s, ivec3 w, ivec3 e) {\n"
           "    return (own * 1024 + THIN * (n + s + w + e - 4 * own) + 512) >> 10;\n"
           "}\n";
}

}  // namespace morvinta::shader
