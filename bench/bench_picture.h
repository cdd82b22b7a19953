// A picture-like frame for timing: flat blocks, hard diagonal edges and a
// little noise, in the host's usual ranges (luma 0 to 4096, chroma about 0).
#ifndef MORVINTA_BENCH_BENCH_PICTURE_H
#define MORVINTA_BENCH_BENCH_PICTURE_H

#include <cstdint>
#include <vector>

#include "morvinta/host.h"

std::vector<YcPixel> MakeBenchPicture(int32_t width, int32_t height, uint32_t seed);

#endif  // MORVINTA_BENCH_BENCH_PICTURE_H
