// The GLSL functions the hooks are written with. Every hook of a user shader
// is a program of its own, so each hook takes the pieces it calls, and the
// settings and the range are written into them as constants.
#ifndef MORVINTA_SHADER_GLSL_LIBRARY_H
#define MORVINTA_SHADER_GLSL_LIBRARY_H

#include <string>

#include "morvinta/kernel_levels.h"
#include "sample_scale.h"

namespace morvinta::shader {

// sampleOf(v): the 8-bit sample of a value read from a plane (0 to 1 for 0
// to 255); lumaToYc(v), chromaToYc(v): its YC value.
std::string SamplesInGlsl(const SampleScale& scale);

// sampleOf(v), and lumaOfSample(s), chromaOfSample(s): the YC value of an
// 8-bit sample s.
std::string SampleValuesGlsl(const SampleScale& scale);

// ycToLuma(y): a Y value to its sample, 0 to 255.
std::string LumaOutGlsl(const SampleScale& scale);

// chromaFromSum(sum, log2Count): the sample for the mean of 2^log2Count
// chroma values summing to `sum`, as the kit brings subsampled chroma back.
std::string ChromaOutGlsl(const SampleScale& scale);

// field(v), fieldValue(x), wideFields(v), wideValue(f): values that pass
// from one hook to the next, as 8-bit fields, one per channel, or two for a
// 16-bit value.
std::string FieldsGlsl();

// interior(p, size): whether the filter smooths pixel p (it copies the
// border).
std::string InteriorGlsl();

// isEdge(l, r, u, d, c): the engine's edge test (engine/edge_test.cpp) on
// the Y values of a pixel (c) and its four neighbours.
std::string EdgeTestGlsl(const engine::PassParams& params);

// blendLuma(c, l, r, u, d) and, when `chroma`, blendChroma on ivec2 (Cb,
// Cr): the blend of engine/smooth_rows.cpp.
std::string BlendGlsl(const engine::PassParams& params, bool luma, bool chroma);

}  // namespace morvinta::shader

#endif  // MORVINTA_SHADER_GLSL_LIBRARY_H
