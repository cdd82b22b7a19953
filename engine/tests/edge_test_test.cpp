// The edge test's order of tests and its equality rules, on single pixels.
#include <gtest/gtest.h>

#include "morvinta/engine.h"

namespace {

// One pixel and the settings it is tested under. Thresholds are kept unsquared so that a row can
// be read in luma steps; the test squares them, because IsEdgePixel takes squares.
struct EdgeCase {
    const char* what;
    int32_t l, r, u, d, c;
    int32_t ta, tb;  // thresholds as luma distances
    // An index into AngleTable in whole degrees, not the factor IsEdgePixel takes. 0 switches the
    // direction test off, so even a flat pixel can pass.
    int32_t angleMask;
    bool edge;
};

// Several rows come in near pairs, so that a shifted comparison flips one of them. For the 1
// degree mask, a horizontal difference of 65535 times tan 1 degree is about 1143.9, so a vertical
// difference of 1143 fails and 1144 passes.
const EdgeCase kCases[] = {
    {"gradient equal to threshold A passes", 0, 16, 0, 0, 0, 16, 0, 0, true},
    {"gradient one below threshold A fails", 0, 15, 0, 0, 0, 16, 0, 0, false},
    {"contrast equal to threshold B passes", 0, 0, 0, 16, 0, 0, 16, 0, true},
    {"contrast one below threshold B fails", 0, 0, 0, 15, 0, 0, 16, 0, false},
    {"flat pixel passes with zero thresholds and no mask", 5, 5, 5, 5, 5, 0, 0, 0, true},
    {"flat pixel fails the direction test", 5, 5, 5, 5, 5, 0, 0, 1, false},
    {"horizontal gradient fails any mask", 0, 4096, 0, 0, 0, 16, 0, 1, false},
    {"exact diagonal fails at 45 degrees (equality fails)", 0, 100, 0, 100, 50, 0, 0, 45, false},
    {"exact diagonal passes at 44 degrees", 0, 100, 0, 100, 0, 0, 0, 44, true},
    {"contrast near the vertical fails after a diagonal gradient", 0, 100, -1000, -900, 50, 0, 0, 10, false},
    {"full-range gradient passes the largest threshold", -32768, 32767, 0, 0, 0, 4096, 0, 0, true},
    {"full-range gradient and contrast pass", -32768, 32767, -32768, 32767, -32768, 4096, 4096, 44, true},
    {"full-range contrast passes the largest threshold", 32767, 32767, 32767, 32767, -32768, 0, 4096, 0, true},
    {"full-range steps obey the 1 degree mask", -32768, 32767, 0, 1, 0, 0, 0, 1, false},
    {"one step short of 1 degree fails", -32768, 32767, 0, 1143, 0, 0, 0, 1, false},
    {"first step past 1 degree passes", -32768, 32767, 0, 1144, -32768, 0, 0, 1, true},
};

TEST(IsEdgePixel, FollowsItsOrderAndEqualityRules) {
    for (const EdgeCase& e : kCases) {
        const int32_t g = AngleTable[e.angleMask];
        EXPECT_EQ(IsEdgePixel(e.l, e.r, e.u, e.d, e.c, e.ta * e.ta, e.tb * e.tb, g), e.edge) << e.what;
    }
}

}  // namespace
