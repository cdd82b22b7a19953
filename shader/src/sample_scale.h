// How 8-bit YUV samples stand for the filter's YC values in the tool's y4m
// path (kit/include/morvinta/kit/convert.h), as the constants the shader's
// conversions are written with.
#ifndef MORVINTA_SHADER_SAMPLE_SCALE_H
#define MORVINTA_SHADER_SAMPLE_SCALE_H

#include <cstdint>

#include "morvinta/shader/user_shader.h"

namespace morvinta::shader {

// Y = (y - lumaBlack) x 4096 / lumaSpan and C = (c - 128) x 4096 / chromaSpan,
// each rounded half away from zero; back, y = Y x lumaSpan / 4096 + lumaBlack
// and c = C x chromaSpan / 4096 + 128, rounded once and clamped to 0-255.
struct SampleScale {
    int32_t lumaBlack;
    int32_t lumaSpan;
    int32_t chromaSpan;
};

SampleScale ScaleOf(SampleRange range);

}  // namespace morvinta::shader

#endif  // MORVINTA_SHADER_SAMPLE_SCALE_H
