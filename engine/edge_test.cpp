#include "morvinta/engine/edge_test.h"

namespace morvinta::engine {
namespace {

// No threshold exceeds 16 x 256 luma steps. A magnitude beyond that passes a
// threshold test whatever the other term is, so clamping it inside the square
// keeps the comparison exact and the sum of two squares within 32 bits.
constexpr int32_t kLargestThreshold = 4096;

int32_t Magnitude(int32_t v) { return v < 0 ? -v : v; }

int32_t ClampedSquare(int32_t magnitude) {
    const int32_t m = magnitude < kLargestThreshold ? magnitude : kLargestThreshold;
    return m * m;
}

int32_t Larger(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t Smaller(int32_t a, int32_t b) { return a < b ? a : b; }

// True when (a, b) points more than the mask's angle away from both axes:
// min / max must exceed 256 / g. Uses the unclamped magnitudes; the products
// stay within 32 bits for any 16-bit differences and table factors.
bool PointsAwayFromAxes(int32_t a, int32_t b, int32_t angleFactor) {
    return Smaller(a, b) * angleFactor > Larger(a, b) * 256;
}

}  // namespace

bool IsEdgePixel(int32_t l, int32_t r, int32_t u, int32_t d, int32_t c, int32_t thresholdA2, int32_t thresholdB2,
                 int32_t angleFactor) {
    const int32_t dx = Magnitude(r - l);
    const int32_t dy = Magnitude(d - u);
    if (ClampedSquare(dx) + ClampedSquare(dy) < thresholdA2) return false;
    if (angleFactor >= 0 && !PointsAwayFromAxes(dx, dy, angleFactor)) return false;

    const int32_t hc = Larger(Magnitude(l - c), Magnitude(r - c));
    const int32_t vc = Larger(Magnitude(u - c), Magnitude(d - c));
    if (ClampedSquare(hc) + ClampedSquare(vc) < thresholdB2) return false;
    if (angleFactor >= 0 && !PointsAwayFromAxes(hc, vc, angleFactor)) return false;
    return true;
}

}  // namespace morvinta::engine
