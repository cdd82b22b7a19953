#include "sample_scale.h"

namespace morvinta::shader {

// At 8 bits the kit's k = 2^(n - 8) is 1: limited range spans 219 steps of
// luma from 16 and 224 of chroma, full range 255 of each.
SampleScale ScaleOf(SampleRange range) {
    if (range == SampleRange::Full) return SampleScale{0, 255, 255};
    return SampleScale{16, 219, 224};
}

}  // namespace morvinta::shader
