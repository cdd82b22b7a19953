// Frames through the module's ProcessFrame, compared bit for bit with the
// reference model the native suite also holds the engine to, over settings,
// geometries, thread counts (none meaning a null RunMultiThreaded) and stack
// offsets.
#include <climits>
#include <string>
#include <vector>

#include "check.h"
#include "check_groups.h"
#include "guarded_image.h"
#include "noise_frame.h"
#include "reference_filter.h"
#include "stack_offset_call.h"
#include "win_host.h"

namespace {

// The host's FrameInfo goes on past the words the filter knows; the filter
// must leave those alone.
struct HostFrame {
    // Must stay first: the filter is given &frame.info, and laterWords then lies right behind the
    // words it knows, where an overrun would land.
    FrameInfo info;
    int32_t laterWords[4];
};

// Arbitrary nonzero patterns, so that a word the filter cleared or overwrote differs from what was
// put in.
constexpr int32_t kHostWord0 = 0x2468ACE0;
constexpr int32_t kLaterWord = 0x13579BDF;

// One frame shape with its settings. The stride counts pixels, as width does, and is at least the
// width in every row of the table; where it is larger, the rows have padding. fullRange goes to
// NoiseFrame for the input.
struct FrameCase {
    const char* label;
    int32_t width;
    int32_t height;
    int32_t stride;
    bool fullRange;
    Settings settings = DefaultFilterSettings();
};

const FrameCase kCases[] = {
    {"defaults", 64, 37, 70, false, MakeSettings(96, 96, 8, 128, 1, false)},
    {"low thresholds, full range", 33, 21, 33, true, MakeSettings(4, 6, 3, 128, 1, false)},
    {"five-point blur", 17, 9, 20, false, MakeSettings(0, 0, 0, 128, 1, false)},
    {"angle mask 45 copies", 19, 8, 19, true, MakeSettings(0, 0, 45, 200, 1, false)},
    {"strength 0, full range", 23, 7, 30, true, MakeSettings(0, 0, 0, 0, 1, false)},
    {"strength 256, three passes", 41, 13, 41, true, MakeSettings(20, 30, 0, 256, 3, false)},
    {"eight passes", 29, 11, 32, false, MakeSettings(10, 10, 5, 200, 8, false)},
    {"two passes, odd width", 257, 6, 260, false, MakeSettings(2, 3, 1, 100, 2, false)},
    {"preview ignores eight passes", 31, 12, 31, false, MakeSettings(8, 8, 2, 128, 8, true)},
    {"preview, full range", 18, 10, 25, true, MakeSettings(0, 0, 0, 7, 1, true)},
    {"three rows", 6, 3, 6, false, MakeSettings(0, 0, 0, 128, 2, false)},
    {"two rows", 5, 2, 8, false, MakeSettings(0, 0, 0, 128, 1, false)},
    {"one pixel", 1, 1, 1, false, MakeSettings(0, 0, 0, 128, 1, false)},
    {"two columns, preview", 2, 9, 2, false, MakeSettings(0, 0, 0, 128, 1, true)},
};

// 0 stands for no runner at all. 40 is more than the 37 rows of the tallest case, so some bands
// have no row of their own to do.
constexpr int32_t kThreadCounts[] = {0, 1, 2, 3, 8, 40};

// Runs one frame through the module and checks the pixels, the swapped pointers, the memory around
// both images, the untouched frame words and the number of runner calls.
void RunCase(const FilterDescriptor& descriptor, const FrameCase& c, uint32_t seed, int32_t threads,
             uint32_t offset) {
    SetCheckCase(std::string(c.label) + ", " + std::to_string(threads) + " threads, stack offset " +
                 std::to_string(offset));
    const std::vector<YcPixel> input = NoiseFrame(c.width, c.height, seed, c.fullRange);
    const std::vector<YcPixel> want = ReferenceFilter(input, c.width, c.height, c.settings);

    GuardedImage image(c.width, c.height, c.stride);
    GuardedImage scratch(c.width, c.height, c.stride);
    image.Fill(input);
    // Scratch starts with different noise, so that a pixel the filter failed to write is not
    // mistaken for a result.
    scratch.Fill(NoiseFrame(c.width, c.height, seed + 1, true));

    WinHost host;
    InitWinHost(host, descriptor, threads, offset);
    morvinta::testing::WriteSettings(host.kit, c.settings);

    HostFrame frame{{kHostWord0, image.pixels(), scratch.pixels(), c.width, c.height, c.stride},
                    {kLaterWord, kLaterWord, kLaterWord, kLaterWord}};
    CHECK_EQ(CallAtStackOffset(offset, descriptor.processFrame, &host.kit.filter, &frame.info), 1);

    // Each pass writes into the other image and swaps the two, so an odd number of runs ends in
    // scratch: three passes go image, scratch, image, scratch, while two end back in the image.
    // The preview runs once whatever the pass count.
    const int32_t runs = c.settings.showEdges ? 1 : c.settings.passCount;
    const bool resultInScratch = runs % 2 == 1;
    CHECK(frame.info.current == (resultInScratch ? scratch.pixels() : image.pixels()));
    CHECK(frame.info.scratch == (resultInScratch ? image.pixels() : scratch.pixels()));
    // Dense gives the rows without stride padding, so index i means the same pixel in `got` and
    // `want`.
    const std::vector<YcPixel> got = (resultInScratch ? scratch : image).Dense();
    size_t mismatches = 0;
    // Mismatches are counted and checked once, so a bad frame gives one failure and not one per
    // pixel.
    for (size_t i = 0; i < want.size(); ++i) mismatches += SamePixel(got[i], want[i]) ? 0 : 1;
    CHECK_EQ(mismatches, 0);
    CHECK(image.CanariesIntact());
    CHECK(scratch.CanariesIntact());

    CHECK_EQ(frame.info.hostWord0, kHostWord0);
    CHECK_EQ(frame.info.width, c.width);
    CHECK_EQ(frame.info.height, c.height);
    CHECK_EQ(frame.info.stride, c.stride);
    for (int32_t word : frame.laterWords) CHECK_EQ(word, kLaterWord);
    // The runner is called once per pass, and calls the worker once per thread: three passes on 8
    // threads make 3 runs and 24 worker calls. Without a runner, both counts stay 0.
    CHECK_EQ(host.runCount, threads > 0 ? runs : 0);
    CHECK_EQ(host.workerCalls, threads > 0 ? runs * threads : 0);
}

// A worked example that needs no model: the 5 x 5 diagonal step with the
// default settings, in units of 1024 of luma, chroma staying 0.
void RunDiagonalStep(const FilterDescriptor& descriptor, int32_t threads, uint32_t offset) {
    SetCheckCase("diagonal step, " + std::to_string(threads) + " threads, stack offset " + std::to_string(offset));
    constexpr int32_t kSide = 5;
    // The border keeps its input. Inside it, cells with x + y = 4 fall from 4 units to 3, and
    // those with x + y = 3 rise from 0 to 1: at (2, 2) luma goes from 4096 to 3072, at (2, 1) from
    // 0 to 1024.
    constexpr int16_t kWant[kSide][kSide] = {
        {0, 0, 0, 0, 4}, {0, 0, 1, 3, 4}, {0, 1, 3, 4, 4}, {0, 3, 4, 4, 4}, {4, 4, 4, 4, 4}};
    GuardedImage image(kSide, kSide, kSide);
    GuardedImage scratch(kSide, kSide, kSide);
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) image.at(x, y) = YcPixel{static_cast<int16_t>(x + y >= 4 ? 4096 : 0), 0, 0};
    }
    WinHost host;
    // No settings are written after this, so the frame runs with the ones InitWinHost leaves in
    // the host.
    InitWinHost(host, descriptor, threads, offset);
    FrameInfo frame{0, image.pixels(), scratch.pixels(), kSide, kSide, kSide};
    CHECK_EQ(CallAtStackOffset(offset, descriptor.processFrame, &host.kit.filter, &frame), 1);
    // One pass ends in scratch. If it did not, the loop below would read the wrong image, so the
    // check stops.
    if (!CHECK(frame.current == scratch.pixels())) return;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            const YcPixel p = scratch.at(x, y);
            CHECK(p.y == kWant[y][x] * 1024 && p.cb == 0 && p.cr == 0);
        }
    }
}

// What the module makes of a frame when a host breaks its promises: a pass
// count outside 1 to 8, or a runner that tells its worker there are no bands.
struct BrokenPromise {
    // `threads` sets up the host as in RunCase, and bandCountTold is the count its runner passes
    // on to the worker. The two differ only in the rows about the runner.
    const char* label;
    int32_t passes;
    int32_t threads;
    int32_t bandCountTold;
};

// Above 8 the pass count counts as 8 (INT_MAX kept a frame for hours); 0 or
// less runs no pass and leaves both images and both pointers as they were.
// A worker told of fewer bands than one still writes every row, so that no
// stale scratch pixel is handed back.
const BrokenPromise kBrokenPromises[] = {
    {"9 passes", 9, 2, 2},
    {"100000 passes", 100000, 0, 0},
    {"INT_MAX passes", INT_MAX, 3, 3},
    {"0 passes", 0, 2, 2},
    {"-1 passes", -1, 0, 0},
    {"INT_MIN passes", INT_MIN, 1, 1},
    {"a runner that tells of no bands", 3, 1, 0},
    {"a runner that tells of -1 bands", 2, 1, -1},
};

void RunBrokenPromise(const FilterDescriptor& descriptor, const BrokenPromise& c) {
    SetCheckCase(c.label);
    constexpr int32_t kWidth = 64, kHeight = 48;
    const std::vector<YcPixel> input = NoiseFrame(kWidth, kHeight, 91, false);
    const std::vector<YcPixel> stale = NoiseFrame(kWidth, kHeight, 92, true);
    Settings settings = MakeSettings(10, 10, 0, 160, 1, false);
    // The number of passes expected to run: 9 gives 8, 3 stays 3, and 0 or -1 gives 0.
    const int32_t runs = c.passes > 8 ? 8 : c.passes > 0 ? c.passes : 0;
    // The model gets only counts from 1 to 8. When no pass is due it is not called, and the input
    // itself is the expected result.
    settings.passCount = runs > 0 ? runs : 1;
    const std::vector<YcPixel> want = runs > 0 ? ReferenceFilter(input, kWidth, kHeight, settings) : input;
    // The module must see the broken count, so it is put back once the model has run with the
    // corrected one.
    settings.passCount = c.passes;

    GuardedImage image(kWidth, kHeight, kWidth);
    GuardedImage scratch(kWidth, kHeight, kWidth);
    image.Fill(input);
    scratch.Fill(stale);
    WinHost host;
    InitWinHost(host, descriptor, c.threads, 0);
    // Replaces the count after InitWinHost has set up the host, so that the row's value is the one
    // in force during the frame.
    host.bandCountTold = c.bandCountTold;
    morvinta::testing::WriteSettings(host.kit, settings);
    FrameInfo frame{0, image.pixels(), scratch.pixels(), kWidth, kHeight, kWidth};
    CHECK_EQ(descriptor.processFrame(&host.kit.filter, &frame), 1);

    // Zero runs count as even, so the result is then expected in the image, with both pointers
    // unswapped.
    const bool resultInScratch = runs % 2 == 1;
    CHECK(frame.current == (resultInScratch ? scratch.pixels() : image.pixels()));
    CHECK(frame.scratch == (resultInScratch ? image.pixels() : scratch.pixels()));
    const std::vector<YcPixel> got = (resultInScratch ? scratch : image).Dense();
    size_t mismatches = 0;
    for (size_t i = 0; i < want.size(); ++i) mismatches += SamePixel(got[i], want[i]) ? 0 : 1;
    CHECK_EQ(mismatches, 0);
    // With no pass run, scratch must still hold the noise it was filled with; the comparison above
    // looked only at the image.
    if (runs == 0) {
        const std::vector<YcPixel> untouched = scratch.Dense();
        size_t changed = 0;
        for (size_t i = 0; i < stale.size(); ++i) changed += SamePixel(untouched[i], stale[i]) ? 0 : 1;
        CHECK_EQ(changed, 0);
    }
    CHECK_EQ(host.runCount, c.threads > 0 ? runs : 0);
    CHECK(image.CanariesIntact());
    CHECK(scratch.CanariesIntact());
}

}  // namespace

void RunFrameChecks(const FilterDescriptor& descriptor) {
    for (const BrokenPromise& c : kBrokenPromises) RunBrokenPromise(descriptor, c);
    uint32_t seed = 1;
    for (const FrameCase& c : kCases) {
        for (int32_t threads : kThreadCounts) {
            for (uint32_t offset : kStackOffsets) RunCase(descriptor, c, seed, threads, offset);
        }
        // RunCase uses `seed` for the input and seed + 1 for scratch, so steps of 2 keep the
        // cases' noise apart: 1 and 2, then 3 and 4.
        seed += 2;
    }
    // Once without a runner, and once with the five rows shared among three bands.
    for (int32_t threads : {0, 3}) {
        for (uint32_t offset : kStackOffsets) RunDiagonalStep(descriptor, threads, offset);
    }
}
