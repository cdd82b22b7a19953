// The filter's worked examples: small frames whose results are known by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter_rig.h"

namespace {

// Runs small frames through the filter and compares every output pixel with a result worked out by
// hand. The helpers build frames and settings, a table pairs each input with its settings and
// expected output, and one parameterised test takes each table entry through a fresh rig for
// several thread counts. Within a rig the input is filled in first, then the settings are applied,
// then the filter runs, and only then is the output read.
std::vector<YcPixel> LumaOnly(const std::vector<int32_t>& y, int32_t unit) {
    std::vector<YcPixel> out;
    // Each product must fit 16 bits. The unit keeps the tables in small whole numbers: 3 at unit
    // 1024 is 3072, and 21 at unit 128 is 2688.
    for (int32_t v : y) out.push_back(YcPixel{static_cast<int16_t>(v * unit), 0, 0});
    return out;
}

// A 3 x 3 frame: a centre and its four neighbours, zero corners.
std::vector<YcPixel> Cross(YcPixel centre, YcPixel up, YcPixel left, YcPixel right, YcPixel down) {
    const YcPixel o{0, 0, 0};
    return {o, up, o, left, centre, right, o, down, o};
}

// Row by row, 5 x 5: ones where column + row is at least 4, so both gradients are equal along the
// step. kVertical steps between columns 1 and 2 and has no vertical gradient at all.
const std::vector<int32_t> kDiagonal = {0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const std::vector<int32_t> kVertical = {0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1};

Settings Defaults() { return DefaultFilterSettings(); }
Settings Open(int32_t strength = 128) {
    Settings s = DefaultFilterSettings();
    // Zero thresholds reject nothing and a zero angle mask turns the angle test off, so every
    // interior pixel counts as an edge and the blend arithmetic can be checked alone.
    s.thresholdA = s.thresholdB = s.angleMask = 0;
    s.strength = strength;
    return s;
}
Settings With(Settings s, int32_t passes, int32_t angle, bool edges) {
    s.passCount = passes;
    s.angleMask = angle;
    s.showEdges = edges;
    return s;
}

// The initialisers in Examples() follow this member order. Input and expected both hold size x
// size pixels, row by row.
struct Example {
    std::string name;
    int32_t size;
    std::vector<YcPixel> input;
    Settings settings = DefaultFilterSettings();
    std::vector<YcPixel> expected;
};

std::vector<Example> Examples() {
    const YcPixel zero{0, 0, 0};
    Settings equality = Open();
    // Threshold 1 becomes 16 x 16 = 256 when squared. A luma step of 16 gives 256, which is not
    // below it and passes; 15 gives 225 and fails. The angle mask must stay 0, since these steps
    // are purely horizontal.
    equality.thresholdA = equality.thresholdB = 1;
    equality.showEdges = true;
    Settings equalitySmooth = equality;
    equalitySmooth.showEdges = false;
    equalitySmooth.strength = 256;
    // The blend is (4 (256 - s) centre + s x neighbour sum + 512 for luma only) / 1024, truncated
    // toward zero. In RoundingOnlyInLuma, s = 128 and neighbours of -2 sum to -8: luma gives -512
    // / 1024 = 0, Cb gives -1024 / 1024 = -1.
    return {
        {"DiagonalOnePass", 5, LumaOnly(kDiagonal, 4096), Defaults(),
         LumaOnly({0, 0, 0, 0, 4, 0, 0, 1, 3, 4, 0, 1, 3, 4, 4, 0, 3, 4, 4, 4, 4, 4, 4, 4, 4}, 1024)},
        {"DiagonalTwoPasses", 5, LumaOnly(kDiagonal, 4096), With(Defaults(), 2, 8, false),
         LumaOnly({0, 0, 0, 0, 32, 0, 0, 10, 21, 32, 0, 10, 22, 32, 32, 0, 21, 32, 32, 32, 32, 32, 32, 32, 32}, 128)},
        {"VerticalStepKeptByAngleMask", 5, LumaOnly(kVertical, 4096), Defaults(), LumaOnly(kVertical, 4096)},
        {"VerticalStepWithoutAngleMask", 5, LumaOnly(kVertical, 4096), With(Defaults(), 1, 0, false),
         LumaOnly({0, 0, 8, 8, 8, 0, 1, 7, 8, 8, 0, 1, 7, 8, 8, 0, 1, 7, 8, 8, 0, 0, 8, 8, 8}, 512)},
        {"RoundingOnlyInLuma", 3, Cross(zero, {-2, -2, 3}, {-2, -2, 3}, {-2, -2, 3}, {-2, -2, 3}), Open(),
         Cross({0, -1, 1}, {-2, -2, 3}, {-2, -2, 3}, {-2, -2, 3}, {-2, -2, 3})},
        {"StrengthZeroRaisesNegativeLuma", 3, Cross({-1, -1, -1}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}), Open(0),
         Cross({0, -1, -1}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5})},
        {"StrengthFullIsNeighbourMean", 3,
         Cross(zero, {100, -100, 100}, {200, -200, 200}, {302, -302, 302}, {400, -400, 400}), Open(256),
         Cross({251, -250, 250}, {100, -100, 100}, {200, -200, 200}, {302, -302, 302}, {400, -400, 400})},
        {"ThresholdEqualityPasses", 3, Cross(zero, zero, zero, {16, 0, 0}, zero), equality,
         Cross({4096, 0, 0}, zero, zero, zero, zero)},
        {"ThresholdOneBelowFails", 3, Cross(zero, zero, zero, {15, 0, 0}, zero), equality,
         Cross(zero, zero, zero, zero, zero)},
        {"ThresholdEqualityBlends", 3, Cross(zero, zero, zero, {16, 0, 0}, zero), equalitySmooth,
         Cross({4, 0, 0}, zero, zero, {16, 0, 0}, zero)},
        {"PreviewDiagonal", 5, LumaOnly(kDiagonal, 4096), With(Defaults(), 1, 8, true),
         LumaOnly({0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 4096)},
        {"PreviewVerticalMasked", 5, LumaOnly(kVertical, 4096), With(Defaults(), 1, 8, true),
         LumaOnly(std::vector<int32_t>(25, 0), 1)},
        {"PreviewVerticalUnmasked", 5, LumaOnly(kVertical, 4096), With(Defaults(), 1, 0, true),
         LumaOnly({0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}, 4096)},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Example;
// failures then show the name.
void PrintTo(const Example& example, std::ostream* os) { *os << example.name; }

class WorkedExample : public testing::TestWithParam<Example> {};

TEST_P(WorkedExample, GivesItsKnownResultWithAnyThreadCount) {
    const Example& ex = GetParam();
    // The expected pixels are the same for every count, so dividing the work among threads must
    // not change a result.
    for (int32_t threads : {0, 1, 2, 3, 8}) {
        FilterRig rig(ex.size, ex.size, ex.size + 3, threads);
        rig.image.Fill(ex.input);
        rig.Apply(ex.settings);
        EXPECT_EQ(rig.Run(), 1);
        const std::vector<YcPixel> out = rig.Output();
        for (size_t i = 0; i < out.size(); ++i) {
            const YcPixel& e = ex.expected[i];
            EXPECT_TRUE(SamePixel(out[i], e))
                << "threads " << threads << ", pixel (" << i % ex.size << ", " << i / ex.size << "): got ("
                << out[i].y << ", " << out[i].cb << ", " << out[i].cr << "), want (" << e.y << ", " << e.cb << ", "
                << e.cr << ")";
        }
        EXPECT_TRUE(rig.CanariesIntact());
    }
}

// The names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Engine, WorkedExample, testing::ValuesIn(Examples()),
                         [](const testing::TestParamInfo<Example>& param) { return param.param.name; });

}  // namespace
