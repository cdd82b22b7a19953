// The detail step's gate and blend (engine/reconstruct/detail_core.h) in
// integers, in the kernel's order and with its divisions, so that every
// weight and value is the kernel's.
#include <string>

#include "hook_text.h"
#include "reconstruct_glsl.h"

namespace morvinta::shader {

// The kernel's window is 9 x 9 measures, each read from the pixel and its
// four neighbours, the frame's edges clamped (the nearest pixel stands for
// one beyond them). A texel passed between hooks holds 32 bits, and the sums
// of nine measures need 35, so the sums go across in threes: a Laplacian is
// at most 4 x 4096 and a gradient 2 x 4096, three of them 16 and 15 bits.
std::string DetailSumsGlsl() {
    return "const int DETAIL_TOP = 4096;\n"
           "// Y on the scale's 0-4096 at q, clamped to the frame.\n"
           "int gateLuma(ivec2 q) { return clamp(sourceAt(clamp(q, ivec2(0), frameSize() - 1)).x, 0, DETAIL_TOP); }\n"
           "// |Laplacian| and |dx| + |dy| of Y at q, which lies in the frame.\n"
           "ivec2 measuresAt(ivec2 q) {\n"
           "    int here = gateLuma(q), n = gateLuma(q - ivec2(0, 1)), s = gateLuma(q + ivec2(0, 1));\n"
           "    int w = gateLuma(q - ivec2(1, 0)), e = gateLuma(q + ivec2(1, 0));\n"
           "    return ivec2(abs(4 * here - n - s - w - e), abs(e - w) + abs(s - n));\n"
           "}\n"
           "// The measures of the three columns x - 1 to x + 1 of row y, each clamped to\n"
           "// the frame, so that x may lie up to three columns beyond either end.\n"
           "ivec2 threeAcross(int x, int y) {\n"
           "    int last = frameSize().x - 1;\n"
           "    return measuresAt(ivec2(clamp(x - 1, 0, last), y)) + measuresAt(ivec2(clamp(x, 0, last), y)) +\n"
           "           measuresAt(ivec2(clamp(x + 1, 0, last), y));\n"
           "}\n";
}

// As DetailWeight: every product and quotient fits 32 bits (the sum of
// Laplacians is at most 81 x 16384, times 256 below 2^31).
std::string DetailWeightGlsl(const engine::ReconstructParams& params) {
    return "const int DETAIL = " + Int(params.detail) +
           ";\n"
           "const int DETAIL_FLOOR = 25920;  // 20 x 16 a pixel over the 81 of the window\n"
           "const int DETAIL_RATIO_FLOOR = 269;\n"
           "const int DETAIL_GRADIENT_BIAS = 1296;  // 16 a pixel\n"
           "int detailWeight(int sumLaplacian, int sumGradient) {\n"
           "    if (sumLaplacian <= DETAIL_FLOOR) return 0;\n"
           "    int amplitude = sumLaplacian >= 2 * DETAIL_FLOOR ? 256 : (sumLaplacian - DETAIL_FLOOR) * 256 / DETAIL_FLOOR;\n"
           "    int texturing = sumLaplacian * 256 / (sumGradient + DETAIL_GRADIENT_BIAS) - DETAIL_RATIO_FLOOR;\n"
           "    if (texturing <= 0) return 0;\n"
           "    texturing = min(texturing, 256);\n"
           "    return ((amplitude * texturing + 128) >> 8) * DETAIL / 100;\n"
           "}\n";
}

// As DetailBlend: own + weight / 256 of the way to the 3 x 3 binomial mean
// (sum16 / 16), rounded once; the result stays between values that fit.
std::string DetailBlendGlsl() {
    return "ivec3 towardsBinomial(ivec3 own, int weight, ivec3 sum16) {\n"
           "    return own + ((weight * (sum16 - 16 * own) + 2048) >> 12);\n"
           "}\n";
}

}  // namespace morvinta::shader
