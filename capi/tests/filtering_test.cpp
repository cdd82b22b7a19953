// What a picture comes out as: the same whatever the threads, the strides
// and the direction of the rows, in place or not, in one call or through a
// filter; untouched where no pixel qualifies; and, with the link, a lone
// threshold carrying the other from call to call.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "morvinta/morvinta.h"
#include "test_picture.h"

namespace morvinta::capi::tests {
namespace {

// Every layout, the depths and ranges each takes, odd sizes, and two pictures
// wide and tall enough to be cut into several strips.
const morvinta_format kFormats[] = {
    {MORVINTA_GRAY, 37, 23, 8, 0, 0},        {MORVINTA_GRAY, 31, 20, 16, 0, 0},
    {MORVINTA_GRAY, 19, 11, 1, 0, 0},        {MORVINTA_GRAY_ALPHA, 29, 17, 8, 0, 0},
    {MORVINTA_GRAY_ALPHA, 21, 9, 16, 0, 0},  {MORVINTA_RGB, 33, 15, 8, 0, 0},
    {MORVINTA_RGB, 17, 13, 12, 0, 0},        {MORVINTA_RGBA, 611, 203, 8, 0, 0},
    {MORVINTA_RGBA, 23, 19, 16, 0, 0},       {MORVINTA_MONO, 35, 21, 8, 1, 0},
    {MORVINTA_MONO, 27, 14, 16, 0, 0},       {MORVINTA_YUV420, 33, 17, 8, 0, 0},
    {MORVINTA_YUV420, 701, 255, 10, 1, 0},   {MORVINTA_YUV422, 31, 12, 12, 0, 0},
    {MORVINTA_YUV444, 25, 18, 16, 1, 0},     {MORVINTA_YUV444, 20, 20, 9, 0, 0},
    {MORVINTA_NV12, 39, 21, 8, 0, 0},        {MORVINTA_NV12, 34, 18, 10, 0, 6},
    {MORVINTA_NV16, 27, 16, 8, 1, 0},        {MORVINTA_NV16, 16, 9, 12, 0, 4},
};

class Filtering : public testing::TestWithParam<morvinta_format> {};

std::vector<unsigned char> FilterPacked(const morvinta_format& format, const morvinta_settings& settings,
                                        const std::vector<unsigned char>& in, int threads = 1) {
    std::vector<unsigned char> out(in.size());
    EXPECT_EQ(morvinta_filter_packed(&format, &settings, in.data(), out.data(), threads), MORVINTA_OK);
    return out;
}

TEST_P(Filtering, SameWithAnyThreadsRowsAndPlacement) {
    const morvinta_format format = GetParam();
    SCOPED_TRACE(Describe(format));
    const std::vector<unsigned char> samples = EdgySamples(format, static_cast<uint32_t>(format.width));
    morvinta_settings settings = DefaultSettings();
    settings.threshold_a = settings.threshold_b = 48;
    settings.angle_mask = 0;
    settings.passes = 2;
    const std::vector<unsigned char> expected = FilterPacked(format, settings, samples);
    ASSERT_NE(expected, samples) << "the settings should smooth the test picture";

    for (int threads : {1, 3, 0}) {
        for (Rows rows : {Rows::Packed, Rows::Padded, Rows::Upwards}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", rows " + std::to_string(static_cast<int>(rows)));
            morvinta_filter* filter = nullptr;
            ASSERT_EQ(morvinta_filter_new(&filter, &format, threads), MORVINTA_OK);
            EXPECT_GE(morvinta_filter_threads(filter), 1);
            TestPicture in(format, rows);
            TestPicture out(format, rows);
            in.Fill(samples);
            // Twice through the same filter, then in place.
            for (int round = 0; round < 2; ++round) {
                ASSERT_EQ(morvinta_filter_process(filter, &settings, in.In(), in.strides, out.planes, out.strides),
                          MORVINTA_OK);
                EXPECT_EQ(out.Packed(), expected) << "round " << round;
            }
            ASSERT_EQ(morvinta_filter_process(filter, &settings, in.In(), in.strides, in.planes, in.strides),
                      MORVINTA_OK);
            EXPECT_EQ(in.Packed(), expected) << "in place";
            morvinta_filter_free(filter);
        }
    }
    EXPECT_EQ(FilterPacked(format, settings, samples, 4), expected) << "packed, 4 threads";
    std::vector<unsigned char> inPlace = samples;
    ASSERT_EQ(morvinta_filter_packed(&format, &settings, inPlace.data(), inPlace.data(), 2), MORVINTA_OK);
    EXPECT_EQ(inPlace, expected) << "packed, in place";
}

TEST_P(Filtering, NoQualifyingPixelLeavesEverySampleAsItWas) {
    const morvinta_format format = GetParam();
    SCOPED_TRACE(Describe(format));
    const std::vector<unsigned char> samples = EdgySamples(format, 7);
    morvinta_settings settings = DefaultSettings();
    settings.angle_mask = 45;
    EXPECT_EQ(FilterPacked(format, settings, samples), samples);
}

std::string FormatName(const testing::TestParamInfo<morvinta_format>& info) {
    std::string name = Describe(info.param);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, Filtering, testing::ValuesIn(kFormats), FormatName);

TEST(Filtering, OverlappingOutputGetsWhatASeparateOneWould) {
    // The output one row below the input, in the same buffer.
    const morvinta_format format = {MORVINTA_RGB, 45, 30, 8, 0, 0};
    const std::vector<unsigned char> samples = EdgySamples(format, 3);
    const morvinta_settings settings = DefaultSettings();
    const std::vector<unsigned char> expected = FilterPacked(format, settings, samples);
    const ptrdiff_t stride = 3 * 45;
    std::vector<unsigned char> buffer(samples.size() + static_cast<size_t>(stride));
    std::copy(samples.begin(), samples.end(), buffer.begin());
    const unsigned char* in[3] = {buffer.data(), nullptr, nullptr};
    unsigned char* out[3] = {buffer.data() + stride, nullptr, nullptr};
    const ptrdiff_t strides[3] = {stride, 0, 0};
    morvinta_filter* filter = nullptr;
    ASSERT_EQ(morvinta_filter_new(&filter, &format, 2), MORVINTA_OK);
    ASSERT_EQ(morvinta_filter_process(filter, &settings, in, strides, out, strides), MORVINTA_OK);
    morvinta_filter_free(filter);
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin() + stride, buffer.end()), expected);
}

// One threshold changed alone carries the other; both changed keep their own.
// A caller that hands back the linked values it read (a slider showing them)
// writes them back first, so that only what it changed since is a change; a
// new filter that the thresholds are written back into goes on from them.
TEST(Filtering, LinkFollowsWhicheverThresholdChangedSinceTheLastCall) {
    const morvinta_format format = {MORVINTA_YUV444, 64, 48, 8, 1, 0};
    const std::vector<unsigned char> samples = EdgySamples(format, 11);
    enum class Before { Nothing, WriteBack, NewFilterWrittenBack };
    struct Step {
        Before before;         // what the caller does first with the values it read back
        int handedA, handedB;  // what the caller hands over
        int usedA, usedB;      // what the picture is filtered with
    };
    const Step steps[] = {
        {Before::Nothing, 64, 96, 64, 64},       // A moved from the defaults alone
        {Before::Nothing, 64, 96, 64, 64},       // nothing moved: the link's values stay
        {Before::Nothing, 64, 32, 32, 32},       // B moved alone
        {Before::Nothing, 128, 160, 128, 160},   // both moved
        {Before::Nothing, 128, 200, 200, 200},   // B alone again
        {Before::WriteBack, 200, 64, 64, 64},    // A as read back, B moved: B alone
        {Before::Nothing, 200, 64, 64, 64},      // the same record again: nothing moved
        {Before::WriteBack, 200, 64, 200, 200},  // A as handed before but not as read back: A alone
        {Before::NewFilterWrittenBack, 40, 200, 40, 40},  // a new filter goes on from the old one's values
        {Before::NewFilterWrittenBack, 40, 40, 40, 40},   // nothing moved, though neither is a default
    };
    morvinta_filter* filter = nullptr;
    ASSERT_EQ(morvinta_filter_new(&filter, &format, 2), MORVINTA_OK);
    morvinta_settings before;
    ASSERT_EQ(morvinta_filter_settings(filter, &before), MORVINTA_OK);
    EXPECT_EQ(before.threshold_a, 96);
    EXPECT_EQ(before.threshold_b, 96);
    std::vector<std::vector<unsigned char>> outputs;
    for (const Step& step : steps) {
        SCOPED_TRACE("handed " + std::to_string(step.handedA) + ", " + std::to_string(step.handedB));
        morvinta_settings shown;
        ASSERT_EQ(morvinta_filter_settings(filter, &shown), MORVINTA_OK);
        if (step.before == Before::NewFilterWrittenBack) {
            morvinta_filter_free(filter);
            ASSERT_EQ(morvinta_filter_new(&filter, &format, 1), MORVINTA_OK);
        }
        if (step.before != Before::Nothing) {
            ASSERT_EQ(morvinta_filter_written_back(filter, MORVINTA_SETTING_THRESHOLD_A, shown.threshold_a),
                      MORVINTA_OK);
            ASSERT_EQ(morvinta_filter_written_back(filter, MORVINTA_SETTING_THRESHOLD_B, shown.threshold_b),
                      MORVINTA_OK);
        }
        morvinta_settings handed = DefaultSettings();
        handed.threshold_a = step.handedA;
        handed.threshold_b = step.handedB;
        std::vector<unsigned char> out(samples.size());
        const unsigned char* in[3] = {samples.data(), samples.data() + 64 * 48, samples.data() + 2 * 64 * 48};
        unsigned char* outPlanes[3] = {out.data(), out.data() + 64 * 48, out.data() + 2 * 64 * 48};
        const ptrdiff_t strides[3] = {64, 64, 64};
        ASSERT_EQ(morvinta_filter_process(filter, &handed, in, strides, outPlanes, strides), MORVINTA_OK);
        morvinta_settings used;
        ASSERT_EQ(morvinta_filter_settings(filter, &used), MORVINTA_OK);
        EXPECT_EQ(used.threshold_a, step.usedA);
        EXPECT_EQ(used.threshold_b, step.usedB);
        morvinta_settings unlinked = handed;
        unlinked.threshold_a = step.usedA;
        unlinked.threshold_b = step.usedB;
        unlinked.link_thresholds = 0;
        EXPECT_EQ(out, FilterPacked(format, unlinked, samples));
        outputs.push_back(out);
    }
    morvinta_filter_free(filter);
    // The picture tells the thresholds apart, so the comparisons above mean something.
    EXPECT_NE(outputs[0], outputs[2]);
    EXPECT_NE(outputs[2], outputs[3]);
    EXPECT_NE(outputs[3], outputs[4]);

    // With the link off, a lone threshold stays alone.
    morvinta_settings alone = DefaultSettings();
    alone.threshold_a = 64;
    alone.link_thresholds = 0;
    ASSERT_EQ(morvinta_filter_new(&filter, &format, 1), MORVINTA_OK);
    std::vector<unsigned char> out(samples.size());
    const unsigned char* in[3] = {samples.data(), samples.data() + 64 * 48, samples.data() + 2 * 64 * 48};
    unsigned char* outPlanes[3] = {out.data(), out.data() + 64 * 48, out.data() + 2 * 64 * 48};
    const ptrdiff_t strides[3] = {64, 64, 64};
    ASSERT_EQ(morvinta_filter_process(filter, &alone, in, strides, outPlanes, strides), MORVINTA_OK);
    morvinta_settings used;
    ASSERT_EQ(morvinta_filter_settings(filter, &used), MORVINTA_OK);
    EXPECT_EQ(used.threshold_b, 96);
    morvinta_filter_free(filter);
    EXPECT_EQ(out, FilterPacked(format, alone, samples));
    EXPECT_NE(out, outputs[0]);
}

// Different filters on different threads at once, each with a pool of its
// own (ThreadSanitizer watches this one).
TEST(Filtering, FiltersOnSeveralThreadsAtOnce) {
    const morvinta_format format = {MORVINTA_YUV420, 320, 180, 8, 0, 0};
    const std::vector<unsigned char> samples = EdgySamples(format, 5);
    const morvinta_settings settings = DefaultSettings();
    const std::vector<unsigned char> expected = FilterPacked(format, settings, samples);
    std::vector<std::vector<unsigned char>> results(4);
    std::vector<std::thread> callers;
    for (size_t caller = 0; caller < results.size(); ++caller) {
        callers.emplace_back([&, caller] {
            morvinta_filter* filter = nullptr;
            if (morvinta_filter_new(&filter, &format, 2) != MORVINTA_OK) return;
            TestPicture in(format, Rows::Padded);
            TestPicture out(format, Rows::Padded);
            in.Fill(samples);
            bool same = true;
            for (int frame = 0; frame < 8; ++frame) {
                same = same && morvinta_filter_process(filter, &settings, in.In(), in.strides, out.planes,
                                                       out.strides) == MORVINTA_OK;
                same = same && out.Packed() == expected;
            }
            morvinta_filter_free(filter);
            if (same) results[caller] = expected;
        });
    }
    for (std::thread& caller : callers) caller.join();
    for (const std::vector<unsigned char>& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace morvinta::capi::tests
