// The reconstruction follows each run once, with a cursor per run boundary,
// and hands each of its pixels its share. Here that is held against the rule
// it stands for, pixel by pixel: from the pixel, the run followed each way
// up to the reach (a crossing through both rows splits it), refused if the
// edge goes on past the reach, and a stair only with steps at both ends.
// The pictures are stairs whose steps are of every length around the reach
// (one short of it, it, one past it, twice it), over masks cut off above and
// below as a strip's is. Then the kernel over a range of rows against the
// same rows of the whole frame, which the strips rely on.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "../reconstruct/reconstruct_core.h"
#include "morvinta/engine/reconstruct.h"

namespace {

using morvinta::engine::DeriveReconstructParams;
using morvinta::engine::ReconstructRowsScalar;

// The share of P(u, v) or P(u, v + 1), worked out from that pixel alone.
int32_t ShareOfPixel(const Axis& a, int32_t u, int32_t v, int32_t side, const ReconstructParams& p) {
    auto splits = [&](int32_t b) { return a.Along(b, v) && a.Along(b, v + 1); };
    int32_t left = 0;
    while (left < p.reach && u - left - 1 >= 0 && a.Across(u - left - 1, v) && !splits(u - left - 1)) ++left;
    int32_t right = 0;
    while (right < p.reach && u + right + 1 < a.length && a.Across(u + right + 1, v) && !splits(u + right)) ++right;
    if (left == p.reach && u - left - 1 >= 0 && a.Across(u - left - 1, v)) return 0;
    if (right == p.reach && u + right + 1 < a.length && a.Across(u + right + 1, v)) return 0;
    const int32_t hl = EndOf(a, u - left, u - left - 1, v, p);
    const int32_t hr = EndOf(a, u + right, u + right + 1, v, p);
    if (hl == 0 || hr == 0) return 0;
    return CoverOf(Run{left, right, hl, hr}, side) * p.strength / 256;
}

struct Picture {
    int32_t width, height;
    std::vector<YcPixel> pixels;
};

// A dark region under an outline that steps by one row after runs of
// lengths drawn around the reach, the outline going up and down; some runs
// split by a crossing, some steps softened by a mid-grey pixel so that their ends do not match; then transposed half the time, so
// that the runs lie along the columns.
Picture Stairs(std::mt19937& random, int32_t width, int32_t height, int32_t reach) {
    const YcPixel dark{0, 0, 0}, light{4096, 0, 0}, grey{2048, 300, -300};
    Picture p{width, height, std::vector<YcPixel>(static_cast<size_t>(width * height), light)};
    const bool transposed = random() % 2 == 0;
    const int32_t along = transposed ? height : width, across = transposed ? width : height;
    auto at = [&](int32_t u, int32_t v) -> YcPixel& {
        return p.pixels[static_cast<size_t>(transposed ? u * width + v : v * width + u)];
    };
    const int32_t lengths[] = {1, 2, reach - 1, reach, reach + 1, 2 * reach, 2 * reach + 1, 2 * reach + 2};
    int32_t level = across / 2;
    for (int32_t u = 0; u < along;) {
        int32_t length = lengths[random() % 8];
        if (length < 1) length = 1;
        // Now and then the two rows of the run change places from some
        // position on: an edge crossing both rows, which splits the run.
        const int32_t split = random() % 4 == 0 ? static_cast<int32_t>(random() % static_cast<uint32_t>(length)) : length;
        for (int32_t i = 0; i < length && u < along; ++i, ++u) {
            for (int32_t v = level; v < across; ++v) at(u, v) = dark;
            if (i >= split) {
                at(u, level - 1) = dark;
                at(u, level) = light;
            }
        }
        if (random() % 5 == 0 && u < along) at(u, level) = grey;
        level += random() % 2 == 0 ? 1 : -1;
        if (level < 1) level = 1;
        if (level > across - 2) level = across - 2;
    }
    return p;
}

TEST(ReconstructRuns, EveryPixelTakesTheShareItsOwnWalkGives) {
    std::mt19937 random(91);
    int64_t shares = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int32_t reach = 1 + static_cast<int32_t>(random() % 7);
        const int32_t width = 3 + static_cast<int32_t>(random() % 60), height = 3 + static_cast<int32_t>(random() % 60);
        const Picture picture = Stairs(random, width, height, reach);
        const ReconstructParams params = DeriveReconstructParams(80, reach, false, 0);
        // The mask of a window of rows, as a call on a strip builds it.
        const int32_t top = static_cast<int32_t>(random() % static_cast<uint32_t>(height / 3 + 1));
        const int32_t bottom = height - 1 - static_cast<int32_t>(random() % static_cast<uint32_t>(height / 3 + 1));
        std::vector<uint8_t> bits(static_cast<size_t>((bottom - top + 1) * width));
        ScalarMaskRows(picture.pixels.data(), width, width, height, top, bottom, params.threshold, bits.data(), nullptr);
        const Masks masks{bits.data(), top, bottom - top + 1, width};
        for (const bool columns : {false, true}) {
            const Axis a{&masks, picture.pixels.data(), width, columns, columns ? height : width,
                         columns ? width : height};
            for (int32_t v = 0; v + 1 < a.across; ++v) {
                // One cursor for each side, asked in order along the
                // boundary from some position on, as the kernel asks the
                // runs along the columns from its first row on.
                RunCursor towardsV, towardsNext;
                const int32_t start = static_cast<int32_t>(random() % static_cast<uint32_t>(a.length));
                for (int32_t u = random() % 2 == 0 ? 0 : start; u < a.length; ++u) {
                    if (!a.Across(u, v)) continue;
                    for (const int32_t side : {1, -1}) {
                        const int32_t want = ShareOfPixel(a, u, v, side, params);
                        const int32_t got = ShareAt(a, u, v, side, params, side == 1 ? towardsV : towardsNext);
                        ASSERT_EQ(got, want) << "trial " << trial << (columns ? ", columns" : ", rows") << ", boundary "
                                             << v << ", position " << u << ", side " << side << ", reach " << reach
                                             << ", mask rows " << top << " to " << bottom;
                        shares += want > 0 ? 1 : 0;
                    }
                }
            }
        }
    }
    EXPECT_GT(shares, 1000) << "the stairs give shares often enough to test them";
}

// A range of rows comes out as those rows of the whole frame: a run that
// begins above the range or ends below it is followed from the rows around
// it just the same.
TEST(ReconstructRuns, ARangeOfRowsIsThoseRowsOfTheWholeFrame) {
    std::mt19937 random(17);
    for (int trial = 0; trial < 60; ++trial) {
        const int32_t reach = 1 + static_cast<int32_t>(random() % 20);
        const int32_t width = 8 + static_cast<int32_t>(random() % 40), height = 8 + static_cast<int32_t>(random() % 90);
        const Picture picture = Stairs(random, width, height, reach);
        const ReconstructParams params = DeriveReconstructParams(80, reach, trial % 7 == 0, trial % 2 == 0 ? 100 : 0);
        std::vector<YcPixel> whole(picture.pixels.size()), part(picture.pixels.size(), YcPixel{7, 7, 7});
        ReconstructRowsScalar(picture.pixels.data(), whole.data(), width, width, height, 0, height - 1, params);
        const int32_t first = static_cast<int32_t>(random() % static_cast<uint32_t>(height));
        const int32_t last = first + static_cast<int32_t>(random() % static_cast<uint32_t>(height - first));
        ReconstructRowsScalar(picture.pixels.data(), part.data(), width, width, height, first, last, params);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y * width + x);
                const YcPixel want = y >= first && y <= last ? whole[i] : YcPixel{7, 7, 7};
                ASSERT_TRUE(part[i].y == want.y && part[i].cb == want.cb && part[i].cr == want.cr)
                    << "trial " << trial << ", rows " << first << " to " << last << ", pixel " << x << ", " << y;
            }
        }
    }
}

}  // namespace
