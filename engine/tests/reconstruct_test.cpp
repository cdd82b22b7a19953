// The reconstruction's reference kernel on worked examples of each pattern,
// the shares worked out by hand from the line each run stands for: a Z, a U,
// an L (a straight edge meeting a corner) left alone, a line one pixel thick
// kept, an anti-aliased edge kept, and an edge between colours of equal
// luma; the detail step on the finest detail there is, on detail that is
// band-limited and on a straight edge. Then every level against the scalar
// one on seeded pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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

// The stairs alone (the detail step off), as the worked examples below show
// them.
Picture Reconstructed(const Picture& in, const ReconstructParams& params = DeriveReconstructParams(80, 16, false, 0)) {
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
    const Picture map = Reconstructed(in, DeriveReconstructParams(80, 16, true, 0));
    for (size_t i = 0; i < in.pixels.size(); ++i) {
        const bool differs = changed.pixels[i].y != in.pixels[i].y;
        EXPECT_EQ(map.pixels[i].y, differs ? 4096 : 0) << i;
    }
}

// Detail as fine as pixels go, a checkerboard of two greys below the edge
// threshold (so that the stairs leave it): its Laplacian is 8 x 2048 at
// every pixel and its gradient none, so the gate opens fully and each pixel
// goes all the way to the binomial mean, 2048; half the detail, half way
// (inside the frame: at its edges the nearest pixels stand for those beyond,
// and the mean leans to them).
TEST(ReconstructDetail, TheFinestDetailGoesToItsMean) {
    Picture in{20, 14, {}};
    for (int32_t y = 0; y < in.height; ++y) {
        for (int32_t x = 0; x < in.width; ++x) in.pixels.push_back(YcPixel{static_cast<int16_t>((x + y) % 2 ? 3072 : 1024), 0, 0});
    }
    const Picture full = Reconstructed(in, DeriveReconstructParams(255, 16, false, 100));
    const Picture half = Reconstructed(in, DeriveReconstructParams(255, 16, false, 50));
    for (int32_t y = 1; y + 1 < in.height; ++y) {
        for (int32_t x = 1; x + 1 < in.width; ++x) {
            const size_t i = static_cast<size_t>(y * in.width + x);
            ASSERT_EQ(full.pixels[i].y, 2048) << x << ", " << y;
            ASSERT_EQ(half.pixels[i].y, in.pixels[i].y == 1024 ? 1536 : 2560) << x << ", " << y;
        }
    }
    EXPECT_EQ(full.pixels[0].y, 1792);  // (6144 + 2 x 6144 + 10240) / 16
}

// What the gate leaves alone: detail of the same amplitude made smooth, as a
// lens makes it (noise averaged over 3 x 3, three times: its Laplacian falls
// well below its gradient), a straight sharp edge (as much of one as of the
// other), and faint noise below the floor.
TEST(ReconstructDetail, BandLimitedDetailStraightEdgesAndFaintNoiseAreLeftAlone) {
    std::mt19937 random(7);
    const int32_t w = 40, h = 30;
    std::vector<int32_t> field(static_cast<size_t>(w * h));
    for (int32_t& v : field) v = static_cast<int32_t>(random() % 4096);
    for (int round = 0; round < 3; ++round) {
        std::vector<int32_t> next(field.size());
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                int32_t sum = 0;
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        sum += field[static_cast<size_t>(std::clamp(y + dy, 0, h - 1) * w + std::clamp(x + dx, 0, w - 1))];
                    }
                }
                next[static_cast<size_t>(y * w + x)] = sum / 9;
            }
        }
        field = next;
    }
    // Stretched back to the full range, so that only its smoothness tells it
    // from point-sampled detail.
    const auto [low, high] = std::minmax_element(field.begin(), field.end());
    Picture smooth{w, h, {}}, edge{w, h, {}}, faint{w, h, {}};
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const int32_t v = (field[static_cast<size_t>(y * w + x)] - *low) * 4096 / (*high - *low + 1);
            smooth.pixels.push_back(YcPixel{static_cast<int16_t>(v), 0, 0});
            edge.pixels.push_back(x < 17 ? kDark : kWhite);
            faint.pixels.push_back(YcPixel{static_cast<int16_t>(2048 + static_cast<int32_t>(random() % 160)), 0, 0});
        }
    }
    for (const Picture* in : {&smooth, &edge, &faint}) {
        const Picture out = Reconstructed(*in, DeriveReconstructParams(255, 16, false, 100));
        for (size_t i = 0; i < in->pixels.size(); ++i) {
            ASSERT_EQ(out.pixels[i].y, in->pixels[i].y) << (in == &smooth ? "smooth" : in == &edge ? "edge" : "faint") << ", pixel " << i;
        }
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
