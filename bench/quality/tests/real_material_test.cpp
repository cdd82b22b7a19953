// The benchmark on real material: its sampling, the rule that picks and
// splits the pictures, FXAA, SMAA's pages, the flicker figures, and the whole
// path from an SVG to the figures on two small drawings of our own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "flicker.h"
#include "fxaa.h"
#include "metrics.h"
#include "peers.h"
#include "real_material.h"
#include "real_rows.h"
#include "smaa_peer.h"

namespace morvinta::quality {
namespace {

namespace fs = std::filesystem;

uint8_t& At(Picture& p, int32_t x, int32_t y, int32_t c) {
    return p.rgb[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 3 + static_cast<size_t>(c)];
}

Picture Gradient(int32_t w, int32_t h, uint32_t seed) {
    Picture p = BlankPicture(w, h, 0, 0, 0);
    std::mt19937 random(seed);
    for (uint8_t& v : p.rgb) v = static_cast<uint8_t>(random() & 255);
    return p;
}

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string error;
        path = MakeTemporaryFolder(error);
    }
    ~TemporaryFolder() { RemoveFolder(path); }
    std::string path;
};

TEST(RealMaterial, BlocksAreAveragedAndSampledAtTheirMiddleAndTheRemainderDropped) {
    // 17 x 9: two 8 x 8 blocks, the last column and row left over.
    Picture p = BlankPicture(17, 9, 0, 0, 0);
    for (int32_t y = 0; y < 9; ++y) {
        for (int32_t x = 0; x < 17; ++x) {
            At(p, x, y, 0) = static_cast<uint8_t>(x < 8 ? 100 : 200);
            At(p, x, y, 1) = static_cast<uint8_t>(x % 2 == 0 ? 255 : 0);  // halves: 127.5 rounds up
            At(p, x, y, 2) = static_cast<uint8_t>(x * 10 + y);
        }
    }
    const Picture mean = AverageDown(p, 8), point = PointSample(p, 8);
    ASSERT_EQ(mean.width, 2);
    ASSERT_EQ(mean.height, 1);
    EXPECT_EQ(At(const_cast<Picture&>(mean), 0, 0, 0), 100);
    EXPECT_EQ(At(const_cast<Picture&>(mean), 1, 0, 0), 200);
    EXPECT_EQ(At(const_cast<Picture&>(mean), 0, 0, 1), 128);
    EXPECT_EQ(At(const_cast<Picture&>(mean), 0, 0, 2), 35 + 4);  // mean x 3.5, mean y 3.5: 35 + 3.5 -> 39
    ASSERT_EQ(point.width, 2);
    EXPECT_EQ(At(const_cast<Picture&>(point), 0, 0, 2), 4 * 10 + 4);
    EXPECT_EQ(At(const_cast<Picture&>(point), 1, 0, 2), 12 * 10 + 4);
}

TEST(RealMaterial, ADrawingIsBlankBelowOnePercentOfPixelsAwayFromItsCommonestColour) {
    Picture p = BlankPicture(100, 100, 250, 250, 250);
    for (int32_t i = 0; i < 99; ++i) At(p, i, i / 2, 1) = 0;
    At(p, 0, 99, 0) = 242;  // 8 levels away: not different
    EXPECT_TRUE(NearlyBlank(p));
    At(p, 5, 90, 2) = 241;  // the hundredth pixel that differs
    EXPECT_FALSE(NearlyBlank(p));
}

TEST(RealMaterial, DrawingsAreTakenOnceThroughTheirLinksWithoutTextOrBitmaps) {
    TemporaryFolder root, outside;
    fs::create_directories(root.path + "/animals/birds");
    fs::create_directories(root.path + "/people");
    const auto write = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
    write(root.path + "/animals/owl.svg", "<svg><rect/></svg>");
    write(root.path + "/people/face.svg", "<svg><circle/></svg>");
    write(root.path + "/people/sign.svg", "<svg><text>hi</text></svg>");
    write(root.path + "/people/flow.svg", "<svg><flowRoot/></svg>");
    write(root.path + "/people/photo.svg", "<svg><image href='x.png'/></svg>");
    write(outside.path + "/far.svg", "<svg><rect/></svg>");
    fs::create_symlink("../owl.svg", root.path + "/animals/birds/owl.svg");
    fs::create_symlink(root.path + "/people/face.svg", root.path + "/animals/face.svg");
    fs::create_symlink(outside.path + "/far.svg", root.path + "/people/far.svg");
    const std::vector<std::string> found = DrawingCandidates(root.path);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(std::count(found.begin(), found.end(), "animals/owl.svg"), 1);
    EXPECT_EQ(std::count(found.begin(), found.end(), "people/face.svg"), 1);
    // In the order of the hash, whatever the folder's own order.
    EXPECT_LT(NameHash(found[0]), NameHash(found[1]));
}

TEST(RealMaterial, TheSplitIsFixedAndKeepsNearDuplicatePhotographsTogether) {
    std::map<std::string, Half> groupHalf;
    int32_t halves[2] = {0, 0};
    for (const PhotoEntry& e : PhotoEntries()) {
        const Half h = PhotoHalf(e.group);
        if (groupHalf.count(e.group) != 0) {
            EXPECT_EQ(groupHalf[e.group], h) << e.file;
        }
        groupHalf[e.group] = h;
        ++halves[static_cast<int32_t>(h)];
    }
    EXPECT_EQ(groupHalf["motorcycle"], PhotoHalf("motorcycle"));
    EXPECT_GE(halves[0], 8);
    EXPECT_GE(halves[1], 8);
    // Drawings: by a hash of the path, near half and half over many names.
    int32_t report = 0;
    for (int32_t i = 0; i < 1000; ++i) report += DrawingHalf("shapes/d" + std::to_string(i) + ".svg") == Half::Report;
    EXPECT_GT(report, 440);
    EXPECT_LT(report, 560);
    EXPECT_EQ(DrawingHalf("animals/bat_orlando_karam_.svg"), DrawingHalf("animals/bat_orlando_karam_.svg"));
}

TEST(RealFxaa, FlatAreasAndFaintEdgesAreLeftAloneAndAStepIsBlendedMostNearItsCorner) {
    const Picture flat = BlankPicture(24, 16, 90, 140, 200);
    EXPECT_EQ(Fxaa(flat).rgb, flat.rgb);
    // A faint edge: 10 levels on a mid grey is below the thresholds.
    Picture faint = BlankPicture(24, 16, 120, 120, 120);
    for (int32_t y = 8; y < 16; ++y) {
        for (int32_t x = 0; x < 24; ++x) At(faint, x, y, 0) = At(faint, x, y, 1) = At(faint, x, y, 2) = 130;
    }
    EXPECT_EQ(Fxaa(faint).rgb, faint.rgb);
    // A long stair: black below row 8 on the left half, below row 9 on the right.
    Picture stair = BlankPicture(64, 16, 255, 255, 255);
    for (int32_t x = 0; x < 64; ++x) {
        for (int32_t y = x < 32 ? 8 : 9; y < 16; ++y) At(stair, x, y, 0) = At(stair, x, y, 1) = At(stair, x, y, 2) = 0;
    }
    const Picture out = Fxaa(stair);
    int32_t nearCorner = 0, farAway = 0;
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            const int32_t change = std::abs(At(const_cast<Picture&>(out), x, y, 1) - At(stair, x, y, 1));
            // Only the rows beside the edge change, and the channels alike.
            if (y < 7 || y > 9) {
                EXPECT_EQ(change, 0) << x << "," << y;
            }
            EXPECT_EQ(At(const_cast<Picture&>(out), x, y, 0), At(const_cast<Picture&>(out), x, y, 1));
            if (x >= 29 && x <= 34) nearCorner = std::max(nearCorner, change);
            if (x <= 6) farAway = std::max(farAway, change);
        }
    }
    EXPECT_GT(nearCorner, 60);  // the span's blend near the step
    EXPECT_LT(farAway, 20);     // the sub-pixel blend alone on the straight run
}

TEST(RealSmaa, PicturesOnPagesComeBackWholeAndAreFramedByTheirOwnBorders) {
    std::vector<Picture> pictures;
    for (int32_t i = 0; i < 200; ++i) pictures.push_back(Gradient(200 + 37 * (i % 7), 90 + 53 * (i % 5), static_cast<uint32_t>(i)));
    pictures.push_back(Gradient(1411, 1411, 99));
    std::vector<const Picture*> pointers;
    for (const Picture& p : pictures) pointers.push_back(&p);
    int32_t pages = 0;
    const std::vector<PagePlace> places = PlaceOnPages(pointers, pages);
    EXPECT_GE(pages, 2);
    const std::vector<Picture> composed = ComposePages(pointers, places, pages);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& page = composed[static_cast<size_t>(places[i].page)];
        EXPECT_LE(page.width, kSmaaPage);
        EXPECT_LE(page.height, kSmaaPage);
        EXPECT_EQ(CutFromPage(page, places[i], pictures[i].width, pictures[i].height).rgb, pictures[i].rgb) << i;
        // The frame repeats the picture's corner and edges.
        const Picture& p = pictures[i];
        const Region corner{"", places[i].x - kSmaaFrame, places[i].y - kSmaaFrame, 1, 1};
        EXPECT_EQ(CutFromPage(page, {places[i].page, corner.x, corner.y}, 1, 1).rgb,
                  std::vector<uint8_t>(p.rgb.begin(), p.rgb.begin() + 3));
        const Picture right = CutFromPage(page, {places[i].page, places[i].x + p.width + kSmaaFrame - 1, places[i].y}, 1, 1);
        const size_t last = (static_cast<size_t>(p.width) - 1) * 3;
        EXPECT_EQ(right.rgb, std::vector<uint8_t>(p.rgb.begin() + static_cast<long>(last), p.rgb.begin() + static_cast<long>(last) + 3));
    }
}

TEST(RealFlicker, FrameChangesAreCountedPerSampleAndTheTruthsOwnIsNotExcess) {
    std::vector<Picture> still(3, BlankPicture(8, 8, 50, 60, 70));
    EXPECT_EQ(MeanFrameChange(still), 0.0);
    std::vector<Picture> blink = {BlankPicture(8, 8, 0, 0, 0), BlankPicture(8, 8, 10, 10, 10), BlankPicture(8, 8, 0, 0, 0)};
    EXPECT_DOUBLE_EQ(MeanFrameChange(blink), 10.0);
    EXPECT_DOUBLE_EQ(ExcessChange(blink, blink), 0.0);
    EXPECT_DOUBLE_EQ(ExcessChange(still, blink), 10.0);
    // A vertical edge panned by 3/8 pixel a frame: the truth glides, the
    // point samples jump a whole pixel every few frames.
    Picture render = BlankPicture(512, 64, 255, 255, 255);
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 200; ++x) At(render, x, y, 0) = At(render, x, y, 1) = At(render, x, y, 2) = 0;
    }
    const Pan pan = PanFrames("edge", render);
    ASSERT_EQ(pan.truth.size(), static_cast<size_t>(kPanFrames));
    EXPECT_EQ(pan.truth[0].width, (512 - kPanStep * (kPanFrames - 1)) / 8);
    EXPECT_GT(MeanFrameChange(pan.truth), 0.0);
    // Both move the edge the same distance in all.
    EXPECT_NEAR(MeanFrameChange(pan.input), MeanFrameChange(pan.truth), 0.05 * MeanFrameChange(pan.truth));
    EXPECT_GT(ExcessChange(pan.input, pan.truth), 0.0);
}

TEST(RealRows, ARowIsAToolCommandAndOneTheToolRefusesIsNotMeasured) {
    Row row;
    ASSERT_TRUE(ParseToolRow("wide: --preset balanced --passes 3", row));
    EXPECT_EQ(row.name, "wide");
    EXPECT_EQ(row.toolArgs, (std::vector<std::string>{"--preset", "balanced", "--passes", "3"}));
    EXPECT_FALSE(ParseToolRow(": --passes 3", row));
    EXPECT_FALSE(ParseToolRow("no colon", row));
    std::vector<Row> rows = StandardRows(false, false, {});
    ASSERT_TRUE(ParseToolRow("made up: --no-such-option 7", row));
    rows.push_back(row);
    TemporaryFolder folder;
    ProbeToolRows(rows, MORVINTA_TOOL_PATH, folder.path);
    for (const Row& r : rows) {
        if (r.name == "made up") {
            EXPECT_FALSE(r.measured);
            EXPECT_NE(r.problem.find("--no-such-option"), std::string::npos) << r.problem;
        } else if (r.name == "default" || r.name == "balanced") {
            EXPECT_TRUE(r.measured) << r.problem;
        }
    }
}

// The whole path on two drawings of our own, rendered small: the filter's
// defaults and FXAA come nearer the truth than the aliased input.
TEST(RealRows, TwoSmallDrawingsRenderAndTheFilterAndFxaaBringThemNearerTheTruth) {
    TemporaryFolder folder;
    Row defaults;
    defaults.name = "default";
    for (const char* name : {"tilted-square.svg", "rings.svg"}) {
        Picture render;
        std::string error;
        ASSERT_TRUE(RenderSvg(std::string(MORVINTA_FIXTURES) + "/" + name, 64 * kDrawingScale, folder.path, render, error))
            << error;
        EXPECT_EQ(std::max(render.width, render.height), 64 * kDrawingScale);
        const Picture truth = AverageDown(render, kDrawingScale), input = PointSample(render, kDrawingScale);
        EXPECT_FALSE(NearlyBlank(truth));
        Picture filtered;
        ASSERT_TRUE(RunRow(defaults, MORVINTA_TOOL_PATH, input, folder.path, filtered, error)) << error;
        const double before = Psnr(truth, input);
        EXPECT_GT(Psnr(truth, filtered), before + 0.5) << name;
        EXPECT_GT(Psnr(truth, Fxaa(input)), before + 0.5) << name;
    }
}

}  // namespace
}  // namespace morvinta::quality
