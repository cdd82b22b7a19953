// A picture-like frame for timing: flat blocks, hard diagonal edges and a
// little noise, in the host's usual ranges (luma 0 to 4096, chroma about 0).
#ifndef MORVINTA_BENCH_BENCH_PICTURE_H
#define MORVINTA_BENCH_BENCH_PICTURE_H

#include <cstdint>
#include <vector>

#include "morvinta/engine/frame.h"

namespace morvinta::bench {

std::vector<engine::YcPixel> MakeBenchPicture(int32_t width, int32_t height, uint32_t seed);

}  // namespace morvinta::bench

#endif  // MORVINTA_BENCH_BENCH_PICTURE_H
