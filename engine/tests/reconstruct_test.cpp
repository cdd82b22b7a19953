// The reconstruction's reference kernel on worked examples of each pattern,
// the shares worked out by hand from the line each run stands for: a Z, a U,
// an L (a straight edge meeting a corner) left alone, a line one pixel thick
// kept, an anti-aliased edge kept, and an edge between colours of equal
// luma. Then every level against the scalar one on seeded frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morvinta/engine/reconstruct.h"
#include "morvinta/kernel_levels.h"
#include "reconstruct_comparison.h"

namespace {

using morvinta::engine::DeriveReconstructParams;
using morvinta::engine::KernelLevels;
using morvinta::engine::ReconstructParams;
using morvinta::engine::ReconstructRowsScalar;
using morvinta::engine::YcPixel;

constexpr YcPixel kWhite{4096, 0, 0};
constexpr YcPixel kDark{0, 0, 0};

struct Picture {
    int32_t width, height;
    std::vector<YcPixel> pixels;
    YcPixel& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Rows of '#' (dark) and '.' (white), or of two colours given.
Picture Drawn(const std::vector<std::string>& rows, YcPixel hash = kDark, YcPixel dot = kWhite) {
    Picture p{static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), {}};
    for (const std::string& row : rows) {
        for (char c : row) p.pixels.push_back(c == '#' ? hash : dot);
    }
    return p;
}

Picture Reconstructed(const Picture& in, const ReconstructParams& params = DeriveReconstructParams(80, 16, false)) {
    Picture out{in.width, in.height, std::vector<YcPixel>(in.pixels.size(), YcPixel{-1, -1, -1})};
    ReconstructRowsScalar(in.pixels.data(), out.pixels.data(), in.width, in.width, in.height, 0, in.height - 1,
                          params);
    return out;
}

// A stair of steps four pixels long: the run between rows 2 and 3 from x = 4
// to 7 steps down into row 3 at its left end and up into row 2 at its right:
// a Z, whose line runs from half a pixel into row 3 at x = 4 to half a pixel
// into row 2 at x = 8. Row 3's pixels at x = 4 and 5 are covered by 3/8 and
// 1/8 of white, row 2's at x = 6 and 7 by 1/8 and 3/8 of dark; three quarters
// of each is taken (72 and 24 of 256).
const std::vector<std::string> kZ = {
    "............",
    "............",
    "........####",
    "....########",
    "############",
    "############",
};

TEST(Reconstruct, AZStairIsRedrawnAsItsLine) {
    Picture out = Reconstructed(Drawn(kZ));
    EXPECT_EQ(out.at(4, 3).y, 1152);  // 72 / 256 of 4096
    EXPECT_EQ(out.at(5, 3).y, 384);   // 24 / 256
    EXPECT_EQ(out.at(6, 3).y, 0);
    EXPECT_EQ(out.at(6, 2).y, 4096 - 384);
    EXPECT_EQ(out.at(7, 2).y, 2944);  // 4096 x 184 / 256, rounded down from .5 by the shift
    EXPECT_EQ(out.at(5, 2).y, 4096);
    EXPECT_EQ(out.at(0, 0).y, 4096);
    EXPECT_EQ(out.at(0, 5).y, 0);
}

// A bump one row high from x = 4 to 7: both ends step into row 2, a U whose
// line falls from half a pixel at each end to the run's middle.
TEST(Reconstruct, AUIsRedrawnFromBothEnds) {
    Picture out = Reconstructed(Drawn({
        "............",
        "............",
        "....####....",
        "############",
        "############",
    }));
    EXPECT_EQ(out.at(4, 2).y, 1152);
    EXPECT_EQ(out.at(5, 2).y, 384);
    EXPECT_EQ(out.at(6, 2).y, 384);
    EXPECT_EQ(out.at(7, 2).y, 1152);
    EXPECT_EQ(out.at(5, 1).y, 4096);
}

// A rectangle's corner: its top edge has a step at no end, so the edge stays
// as it is but for the corner pixel, which goes halfway to its neighbours'
// mean. A method that read the corner as an L would blend the whole edge.
TEST(Reconstruct, AStraightEdgeMeetingACornerIsNoStair) {
    Picture out = Reconstructed(Drawn({
        "..............",
        "..............",
        "....##########",
        "....##########",
        "....##########",
    }));
    EXPECT_EQ(out.at(4, 2).y, 1024);  // half of (4096 + 4096 + 0 + 0) / 4
    for (int32_t x = 5; x < 14; ++x) {
        EXPECT_EQ(out.at(x, 2).y, 0) << x;
        EXPECT_EQ(out.at(x, 1).y, 4096) << x;
    }
}

// Lines one pixel thick along a row and along a column are kept whole (where
// such a line ends, its last pixel is a thin feature's, and is softened).
TEST(Reconstruct, LinesOnePixelThickAreKept) {
    for (const std::vector<std::string>& rows : {std::vector<std::string>{
                                                     "..............",
                                                     "..............",
                                                     "##############",
                                                     "..............",
                                                     "##############",
                                                     "..............",
                                                 },
                                                 std::vector<std::string>{
                                                     "..#....#..",
                                                     "..#....#..",
                                                     "..#....#..",
                                                     "..#....#..",
                                                     "..#....#..",
                                                 }}) {
        const Picture in = Drawn(rows);
        const Picture out = Reconstructed(in);
        for (size_t i = 0; i < in.pixels.size(); ++i) EXPECT_EQ(out.pixels[i].y, in.pixels[i].y) << i;
    }
}

// The Z's stair as a renderer that anti-aliases draws it: each step's pixels
// carry their share of both sides, so no crossing is a sharp step and the
// picture is left as it is.
TEST(Reconstruct, AnAntiAliasedEdgeIsLeftAlone) {
    Picture in = Drawn(kZ);
    const int16_t ramp[4] = {3584, 2560, 1536, 512};
    for (int32_t i = 0; i < 4; ++i) {
        in.at(4 + i, 3).y = ramp[i];
        in.at(8 + i, 2).y = ramp[i];
        in.at(i, 4).y = ramp[i];
    }
    const Picture out = Reconstructed(in);
    for (size_t i = 0; i < in.pixels.size(); ++i) EXPECT_EQ(out.pixels[i].y, in.pixels[i].y) << i;
}

// The Z between two colours of the same luma: an edge on colour, blended in
// every channel.
TEST(Reconstruct, EdgesBetweenColoursOfEqualLumaCount) {
    const YcPixel blue{2048, 600, -600};
    const YcPixel red{2048, -600, 600};
    Picture out = Reconstructed(Drawn(kZ, blue, red));
    EXPECT_EQ(out.at(4, 3).y, 2048);
    EXPECT_EQ(out.at(4, 3).cb, 263);  // (600 x 256 - 72 x 1200 + 128) >> 8
    EXPECT_EQ(out.at(4, 3).cr, -262);
    EXPECT_EQ(out.at(6, 3).cb, 600);
}

// The edge map: white where a pixel would change, black elsewhere.
TEST(Reconstruct, ThePreviewShowsThePixelsThatChange) {
    const Picture in = Drawn(kZ);
    const Picture changed = Reconstructed(in);
    const Picture map = Reconstructed(in, DeriveReconstructParams(80, 16, true));
    for (size_t i = 0; i < in.pixels.size(); ++i) {
        const bool differs = changed.pixels[i].y != in.pixels[i].y;
        EXPECT_EQ(map.pixels[i].y, differs ? 4096 : 0) << i;
    }
}

// Every other level's kernel against the scalar one, on the seeded frames of
// reconstruct_comparison.h.
TEST(Reconstruct, EveryLevelMatchesTheScalarKernel) {
    const uint32_t features = morvinta::engine::QueryCpuFeatures();
    for (const auto& level : KernelLevels()) {
        if (level.id == morvinta::engine::ScalarLevel().id || !morvinta::engine::LevelRunsOn(level, features)) continue;
        EXPECT_EQ(SweepReconstructCases(level), "");
    }
}

}  // namespace
