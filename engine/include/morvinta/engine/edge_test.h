// The edge test and the angle table it takes its factor from.
#ifndef MORVINTA_ENGINE_EDGE_TEST_H
#define MORVINTA_ENGINE_EDGE_TEST_H

#include <cstdint>

namespace morvinta::engine {

// Angle factors by angle mask degrees, in units of 1/256; entry 0 (-1) turns
// the mask off.
constexpr int kAngleTableSize = 46;
extern const int32_t AngleTable[kAngleTableSize];

// The edge test on the Y values of a pixel's neighbourhood. Exact for any
// 16-bit Y values, given squared thresholds of at most 4096^2 and an angle
// factor from AngleTable.
bool IsEdgePixel(int32_t l, int32_t r, int32_t u, int32_t d, int32_t c, int32_t thresholdA2, int32_t thresholdB2,
                 int32_t angleFactor);

}  // namespace morvinta::engine

#endif  // MORVINTA_ENGINE_EDGE_TEST_H
