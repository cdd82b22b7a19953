// The tool as the filter's host: settings as the host window would set them,
// and the pool as its multi-thread service.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "morvinta/filter_table.h"
#include "tool_host.h"

namespace {

// A one-use host bound to its own pool. The pool is declared first, so it is built before the host
// and destroyed after it.
struct HostFixture {
    ThreadPool pool;
    ToolHost host;
    explicit HostFixture(int32_t threads) {
        std::string error;
        // A failed start is recorded but does not stop the constructor, so the host is still
        // initialised with that pool.
        EXPECT_TRUE(StartThreadPool(pool, threads, error)) << error;
        InitToolHost(host, *GetFilterTable(), pool);
    }
};

// One row of thresholds as given and the slider values they must produce.
struct LinkCase {
    int32_t givenA, givenB;  // -1: not given
    int32_t expectA, expectB;
};

TEST(ToolHost, ThresholdsFollowTheTickedLink) {
    // With one side given, the other follows it: 40 and -1 give 40 and 40. Zero counts as given,
    // and 10 with 250 stay apart although the link remains ticked.
    const LinkCase cases[] = {
        {-1, -1, 96, 96}, {40, -1, 40, 40}, {-1, 200, 200, 200}, {10, 250, 10, 250}, {0, -1, 0, 0},
    };
    for (const LinkCase& c : cases) {
        // A fresh host for each case, so no slider value carries over from the previous one.
        HostFixture fixture(1);
        FilterSettings settings = DefaultSettings(*GetFilterTable());
        settings.thresholdA = c.givenA;
        settings.thresholdB = c.givenB;
        ApplySettings(fixture.host, settings);
        EXPECT_EQ(fixture.host.sliderValues[ThresholdA], c.expectA) << c.givenA << ", " << c.givenB;
        EXPECT_EQ(fixture.host.sliderValues[ThresholdB], c.expectB) << c.givenA << ", " << c.givenB;
        EXPECT_EQ(fixture.host.checkValues[LinkThresholds], 1);
    }
}

std::vector<YcPixel> Filtered(int32_t threads, const std::vector<YcPixel>& input, int32_t width, int32_t height,
                              bool showEdges) {
    HostFixture fixture(threads);
    FilterSettings settings = DefaultSettings(*GetFilterTable());
    settings.angleMask = 0;
    settings.passCount = 3;
    settings.showEdges = showEdges;
    ApplySettings(fixture.host, settings);
    // The fill of 7 differs from every luma value these tests feed in, so a scratch pixel that was
    // never written shows up in a comparison.
    std::vector<YcPixel> image = input, scratch(input.size(), YcPixel{7, 7, 7});
    const YcPixel* result = FilterImage(fixture.host, image.data(), scratch.data(), width, height);
    // The result is read through a pointer, so it is copied out before the local buffers go away.
    return std::vector<YcPixel>(result, result + input.size());
}

bool Same(const std::vector<YcPixel>& a, const std::vector<YcPixel>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].y != b[i].y || a[i].cb != b[i].cb || a[i].cr != b[i].cr) return false;
    }
    return true;
}

TEST(ToolHost, AnyThreadCountGivesTheSamePicture) {
    const int32_t width = 31, height = 23;
    std::mt19937 random(3);
    std::uniform_int_distribution<int> level(0, 4096), chroma(-2048, 2048);
    std::vector<YcPixel> input(static_cast<size_t>(width * height));
    for (YcPixel& p : input) {
        // Luma is either 0 or 4096, which gives hard edges. Braces evaluate left to right, so the
        // draws keep a fixed order.
        p = YcPixel{static_cast<int16_t>(level(random) > 2048 ? 4096 : 0), static_cast<int16_t>(chroma(random)),
                    static_cast<int16_t>(chroma(random))};
    }
    for (bool showEdges : {false, true}) {
        const std::vector<YcPixel> single = Filtered(1, input, width, height, showEdges);
        // Without this, a filter that did nothing would pass the thread comparison below.
        EXPECT_FALSE(Same(single, input));
        // 40 threads exceed the 23 rows, so some may have no row to work on.
        for (int32_t threads : {2, 3, 8, 40}) {
            EXPECT_TRUE(Same(Filtered(threads, input, width, height, showEdges), single)) << threads << " threads";
        }
    }
}

// All border: smoothing passes them through, and no stale scratch pixel
// comes back, whatever the pass count.
TEST(ToolHost, FramesOfFewerThanThreeRowsPassThrough) {
    for (int32_t height : {1, 2}) {
        std::vector<YcPixel> input(static_cast<size_t>(5 * height));
        // The width of 5 is odd, so the alternation shifts by one in the second row and makes a
        // checkerboard.
        for (size_t i = 0; i < input.size(); ++i) input[i] = YcPixel{static_cast<int16_t>(i % 2 ? 4096 : 0), 1, -1};
        EXPECT_TRUE(Same(Filtered(3, input, 5, height, false), input)) << height << " rows";
    }
}

}  // namespace
