// The x86 vector conversion kernels, one set per instruction set, each built
// in a file of its own with that set's flags. They are only data here, so
// that nothing compiled for a newer set runs before the CPU has been asked.
#ifndef MORVINTA_KIT_X86_CONVERT_X86_H
#define MORVINTA_KIT_X86_CONVERT_X86_H

#include "morvinta/kit/convert_kernels.h"

namespace morvinta::kit {

// The planar and semi-planar YUV kernels a set speeds up; the level tables
// put them over the scalar entries of the same shape.
struct VectorYuvKernels {
    YuvRowToYc monoToYc;
    YuvRowToYc toYc;        // full-width chroma
    YuvRowToYc halvedToYc;  // chroma halved across, planar
    YuvRowToYc semiToYc;    // chroma halved across, Cb and Cr alternating
    YuvLumaBack lumaBack[2];               // [compare]
    YuvChromaBack chromaBack[2];           // full-width, planar, one row; [compare]
    YuvChromaBack halvedChromaBack[2][2];  // halved across, planar; [image rows - 1][compare]
};

// By sample bytes - 1.
extern const VectorYuvKernels kSse2YuvKernels[2];
extern const VectorYuvKernels kAvx2YuvKernels[2];

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_X86_CONVERT_X86_H
