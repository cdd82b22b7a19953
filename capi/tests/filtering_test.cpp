// What a picture comes out as: the same whatever the threads, the strides
// and the direction of the rows, in place or not, in one call or through a
// filter; untouched where no pixel qualifies; and the thresholds the
// settings' one link rule gives, call after call.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "link_sequences.h"
#include "morvinta/morvinta.h"
#include "test_picture.h"

namespace morvinta::capi::tests {
namespace {

// Every layout, the depths and ranges each takes, odd sizes, and two pictures
// wide and tall enough to be cut into several strips.
const morvinta_format kFormats[] = {
    Format(MORVINTA_GRAY, 37, 23, 8, 0, 0),        Format(MORVINTA_GRAY, 31, 20, 16, 0, 0),
    Format(MORVINTA_GRAY, 19, 11, 1, 0, 0),        Format(MORVINTA_GRAY_ALPHA, 29, 17, 8, 0, 0),
    Format(MORVINTA_GRAY_ALPHA, 21, 9, 16, 0, 0),  Format(MORVINTA_RGB, 33, 15, 8, 0, 0),
    Format(MORVINTA_RGB, 17, 13, 12, 0, 0),        Format(MORVINTA_RGBA, 611, 203, 8, 0, 0),
    Format(MORVINTA_RGBA, 23, 19, 16, 0, 0),       Format(MORVINTA_MONO, 35, 21, 8, 1, 0),
    Format(MORVINTA_MONO, 27, 14, 16, 0, 0),       Format(MORVINTA_YUV420, 33, 17, 8, 0, 0),
    Format(MORVINTA_YUV420, 701, 255, 10, 1, 0),   Format(MORVINTA_YUV422, 31, 12, 12, 0, 0),
    Format(MORVINTA_YUV444, 25, 18, 16, 1, 0),     Format(MORVINTA_YUV444, 20, 20, 9, 0, 0),
    Format(MORVINTA_NV12, 39, 21, 8, 0, 0),        Format(MORVINTA_NV12, 34, 18, 10, 0, 6),
    Format(MORVINTA_NV16, 27, 16, 8, 1, 0),        Format(MORVINTA_NV16, 16, 9, 12, 0, 4),
    Format(MORVINTA_BGRA, 41, 19, 8),              Format(MORVINTA_BGRX, 23, 17, 16),
    Format(MORVINTA_YUY2, 35, 19, 8),              Format(MORVINTA_UYVY, 30, 16, 10, 1),
    Format(MORVINTA_YVYU, 29, 13, 8),              Format(MORVINTA_YUVA420, 37, 21, 8),
    Format(MORVINTA_YUVA444, 20, 14, 12, 1),       FloatFormat(MORVINTA_GRAY, 31, 20),
    FloatFormat(MORVINTA_RGBA, 333, 201),
};

// The fixture holds no state of its own; it only hands a format to the TEST_P bodies. The plain
// TEST cases below share its name without clashing, because googletest prefixes the parameterised
// ones with the instantiation's name, as in EveryLayout/Filtering.
class Filtering : public testing::TestWithParam<morvinta_format> {};

// Runs the one-call form on a separate output and returns it, as the reference the other results
// are compared with. It uses EXPECT rather than ASSERT because a fatal assertion needs a function
// returning void; a refused call is therefore recorded as a failure and the test goes on with
// whatever `out` holds.
std::vector<unsigned char> FilterPacked(const morvinta_format& format, const morvinta_settings& settings,
                                        const std::vector<unsigned char>& in, int threads = 1) {
    std::vector<unsigned char> out(in.size());
    EXPECT_EQ(morvinta_filter_packed(&format, &settings, in.data(), out.data(), WithThreads(threads)), MORVINTA_OK);
    return out;
}

// Takes the packed, single-threaded result as the reference, then demands the same bytes from each
// pairing of thread count and row arrangement, and at the end from packed calls with more threads
// and in place.
TEST_P(Filtering, SameWithAnyThreadsRowsAndPlacement) {
    const morvinta_format format = GetParam();
    SCOPED_TRACE(Describe(format));
    const std::vector<unsigned char> samples = EdgySamples(format, static_cast<uint32_t>(format.width));
    morvinta_settings settings = DefaultSettings();
    settings.threshold_a = settings.threshold_b = 48;
    settings.angle_mask = 0;
    settings.passes = 2;
    const std::vector<unsigned char> expected = FilterPacked(format, settings, samples);
    // Without this, a filter that merely copied its input would pass all the comparisons below.
    ASSERT_NE(expected, samples) << "the settings should smooth the test picture";

    // A thread count of 0 is accepted too, and the filter must still report at least one thread
    // for it.
    for (int threads : {1, 3, 0}) {
        for (Rows rows : {Rows::Packed, Rows::Padded, Rows::Upwards}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", rows " + std::to_string(static_cast<int>(rows)));
            morvinta_filter* filter = nullptr;
            ASSERT_EQ(morvinta_filter_new(&filter, &format, WithThreads(threads)), MORVINTA_OK);
            EXPECT_GE(morvinta_filter_threads(filter), 1);
            TestPicture in(format, rows);
            TestPicture out(format, rows);
            // Filled once for all three runs: the second round only matches if the first left the
            // input untouched. The in-place run has to come last, since it overwrites these
            // samples.
            in.Fill(samples);
            // Twice through the same filter, then in place.
            for (int round = 0; round < 2; ++round) {
                ASSERT_EQ(morvinta_filter_process(filter, &settings, in.In(), in.strides, out.planes, out.strides),
                          MORVINTA_OK);
                EXPECT_EQ(out.Packed(), expected) << "round " << round;
            }
            // Input and output are the same planes with the same strides, so the result is read
            // back from `in`.
            ASSERT_EQ(morvinta_filter_process(filter, &settings, in.In(), in.strides, in.planes, in.strides),
                      MORVINTA_OK);
            EXPECT_EQ(in.Packed(), expected) << "in place";
            morvinta_filter_free(filter);
        }
    }
    EXPECT_EQ(FilterPacked(format, settings, samples, 4), expected) << "packed, 4 threads";
    std::vector<unsigned char> inPlace = samples;
    ASSERT_EQ(morvinta_filter_packed(&format, &settings, inPlace.data(), inPlace.data(), WithThreads(2)), MORVINTA_OK);
    EXPECT_EQ(inPlace, expected) << "packed, in place";
}

// With this angle mask no pixel is selected, so the output must equal the input in every byte,
// samples that a needless conversion might round included.
TEST_P(Filtering, NoQualifyingPixelLeavesEverySampleAsItWas) {
    const morvinta_format format = GetParam();
    SCOPED_TRACE(Describe(format));
    const std::vector<unsigned char> samples = EdgySamples(format, 7);
    morvinta_settings settings = DefaultSettings();
    settings.angle_mask = 45;
    EXPECT_EQ(FilterPacked(format, settings, samples), samples);
}

// Turns a format's description into a test name. Googletest takes only letters, digits and
// underscores there and wants each name in a suite to be unique, so two entries of kFormats must
// not have descriptions that differ in punctuation alone.
std::string FormatName(const testing::TestParamInfo<morvinta_format>& info) {
    std::string name = Describe(info.param);
    for (char& c : name) {
        // The cast matters because std::isalnum is undefined for a negative char other than EOF.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, Filtering, testing::ValuesIn(kFormats), FormatName);

TEST(Filtering, OverlappingOutputGetsWhatASeparateOneWould) {
    // The output one row below the input, in the same buffer.
    const morvinta_format format = Format(MORVINTA_RGB, 45, 30, 8, 0, 0);
    const std::vector<unsigned char> samples = EdgySamples(format, 3);
    const morvinta_settings settings = DefaultSettings();
    const std::vector<unsigned char> expected = FilterPacked(format, settings, samples);
    // Three 8-bit samples for each of 45 pixels make 135 bytes a row. The input fills bytes 0 to
    // 4049 and the output bytes 135 to 4184, so output row r lies exactly on input row r + 1. A
    // filter that wrote a row before it had finished reading the next would spoil its own input.
    const ptrdiff_t stride = 3 * 45;
    std::vector<unsigned char> buffer(samples.size() + static_cast<size_t>(stride));
    std::copy(samples.begin(), samples.end(), buffer.begin());
    const unsigned char* in[MORVINTA_MAX_PLANES] = {buffer.data(), nullptr, nullptr};
    unsigned char* out[MORVINTA_MAX_PLANES] = {buffer.data() + stride, nullptr, nullptr};
    const ptrdiff_t strides[MORVINTA_MAX_PLANES] = {stride, 0, 0};
    morvinta_filter* filter = nullptr;
    ASSERT_EQ(morvinta_filter_new(&filter, &format, WithThreads(2)), MORVINTA_OK);
    ASSERT_EQ(morvinta_filter_process(filter, &settings, in, strides, out, strides), MORVINTA_OK);
    morvinta_filter_free(filter);
    // The comparison starts one row in, where the output begins; the first row of the buffer
    // belongs to the input alone.
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin() + stride, buffer.end()), expected);
}

// The one table of link sequences, through the filter and through a link
// object: each frame is filtered with the thresholds the rule gives, and a
// failed call leaves the link as it was.
TEST(Filtering, LinkRunsTheSettingsRuleFrameByFrame) {
    const morvinta_format format = Format(MORVINTA_YUV444, 64, 48, 8, 1, 0);
    const std::vector<unsigned char> samples = EdgySamples(format, 11);
    TestPicture in(format, Rows::Padded);
    TestPicture out(format, Rows::Padded);
    in.Fill(samples);
    // Each sequence gets a new filter and a new link, so no thresholds from the sequence before
    // can influence its first step.
    for (const schema::LinkSequence& sequence : schema::kLinkSequences) {
        morvinta_filter* filter = nullptr;
        morvinta_link* link = nullptr;
        ASSERT_EQ(morvinta_filter_new(&filter, &format, WithThreads(2)), MORVINTA_OK);
        ASSERT_EQ(morvinta_link_new(&link), MORVINTA_OK);
        for (int32_t step = 0; step < sequence.steps; ++step) {
            const schema::LinkStep& s = sequence.step[step];
            SCOPED_TRACE(std::string(sequence.name) + ", step " + std::to_string(step));
            morvinta_settings handed = DefaultSettings();
            handed.threshold_a = s.handed.a;
            handed.threshold_b = s.handed.b;
            handed.link_thresholds = s.linked ? 1 : 0;
            // A refused call first: it must not count as a frame.
            morvinta_settings refused = handed;
            // Only threshold A differs from the settings handed next. If the refused call were
            // remembered, the following one would look like a move of A away from 999, and the
            // linked result could change.
            refused.threshold_a = 999;
            ASSERT_EQ(morvinta_filter_process(filter, &refused, in.In(), in.strides, out.planes, out.strides),
                      MORVINTA_ERROR_BAD_SETTING);
            ASSERT_EQ(morvinta_filter_process(filter, &handed, in.In(), in.strides, out.planes, out.strides),
                      MORVINTA_OK);
            // Reads back the thresholds the last successful call worked with, after the link rule,
            // which may differ from those handed in.
            morvinta_settings used = DefaultSettings();
            ASSERT_EQ(morvinta_filter_settings(filter, &used), MORVINTA_OK);
            EXPECT_EQ(used.threshold_a, s.used.a);
            EXPECT_EQ(used.threshold_b, s.used.b);
            // The link object sees only the accepted settings, and must arrive at the same pair as
            // the filter, which was also given the refused ones. A separate output keeps `handed`
            // unchanged for the use below.
            morvinta_settings fromLink = DefaultSettings();
            ASSERT_EQ(morvinta_link_next(link, &handed, &fromLink), MORVINTA_OK);
            EXPECT_EQ(fromLink.threshold_a, s.used.a);
            EXPECT_EQ(fromLink.threshold_b, s.used.b);
            // Checks the pixels and not just the reported numbers: a separate call given the
            // expected thresholds outright, with linking off so that they are used as they stand,
            // must produce the same picture.
            morvinta_settings unlinked = handed;
            unlinked.threshold_a = s.used.a;
            unlinked.threshold_b = s.used.b;
            unlinked.link_thresholds = 0;
            EXPECT_EQ(out.Packed(), FilterPacked(format, unlinked, samples));
        }
        morvinta_link_free(link);
        morvinta_filter_free(filter);
    }
}

// After a reset, the next values are used as handed, on a filter and on a
// link alike; a link's output may be its input.
TEST(Filtering, ResetLinkTakesTheNextValuesAsHanded) {
    const morvinta_format format = Format(MORVINTA_GRAY, 40, 30, 8);
    const std::vector<unsigned char> samples = EdgySamples(format, 2);
    morvinta_filter* filter = nullptr;
    morvinta_link* link = nullptr;
    ASSERT_EQ(morvinta_filter_new(&filter, &format, WithThreads(1)), MORVINTA_OK);
    ASSERT_EQ(morvinta_link_new(&link), MORVINTA_OK);
    TestPicture in(format, Rows::Packed);
    TestPicture out(format, Rows::Packed);
    in.Fill(samples);
    morvinta_settings s = DefaultSettings();
    ASSERT_EQ(morvinta_filter_process(filter, &s, in.In(), in.strides, out.planes, out.strides), MORVINTA_OK);
    // Gives the link the same first frame as the filter, so that both have earlier values for the
    // reset to forget.
    ASSERT_EQ(morvinta_link_next(link, &s, &s), MORVINTA_OK);
    s.threshold_a = 40;  // a lone move, as a preset of (40, 96) would make it
    // Both resets must come between the change of A and the next call; otherwise the lone move of
    // A could carry B along with it.
    morvinta_filter_link_reset(filter);
    morvinta_link_reset(link);
    ASSERT_EQ(morvinta_filter_process(filter, &s, in.In(), in.strides, out.planes, out.strides), MORVINTA_OK);
    morvinta_settings used = DefaultSettings();
    ASSERT_EQ(morvinta_filter_settings(filter, &used), MORVINTA_OK);
    // Nothing here assigns threshold B, so 96 is the default it started with, kept although A
    // moved to 40.
    EXPECT_EQ(used.threshold_b, 96);
    ASSERT_EQ(morvinta_link_next(link, &s, &s), MORVINTA_OK);
    EXPECT_EQ(s.threshold_a, 40);
    EXPECT_EQ(s.threshold_b, 96);
    morvinta_link_free(link);
    morvinta_filter_free(filter);
}

// Different filters on different threads at once, each with a pool of its
// own (ThreadSanitizer watches this one).
TEST(Filtering, FiltersOnSeveralThreadsAtOnce) {
    const morvinta_format format = Format(MORVINTA_YUV420, 320, 180, 8, 0, 0);
    const std::vector<unsigned char> samples = EdgySamples(format, 5);
    const morvinta_settings settings = DefaultSettings();
    const std::vector<unsigned char> expected = FilterPacked(format, settings, samples);
    // One slot for each thread. The vector is not resized while they run and each thread writes
    // only its own element, so no lock is needed. A slot left empty means that its thread failed.
    std::vector<std::vector<unsigned char>> results(4);
    std::vector<std::thread> callers;
    for (size_t caller = 0; caller < results.size(); ++caller) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the threads, which are joined below.
        callers.emplace_back([&, caller] {
            morvinta_filter* filter = nullptr;
            if (morvinta_filter_new(&filter, &format, WithThreads(2)) != MORVINTA_OK) return;
            TestPicture in(format, Rows::Padded);
            TestPicture out(format, Rows::Padded);
            in.Fill(samples);
            bool same = true;
            for (int frame = 0; frame < 8; ++frame) {
                // Once a call or a comparison has failed, the short circuit skips the remaining
                // frames' work and `same` stays false.
                same = same && morvinta_filter_process(filter, &settings, in.In(), in.strides, out.planes,
                                                       out.strides) == MORVINTA_OK;
                same = same && out.Packed() == expected;
            }
            morvinta_filter_free(filter);
            if (same) results[caller] = expected;
        });
    }
    // All threads must be joined before the results are read.
    for (std::thread& caller : callers) caller.join();
    for (const std::vector<unsigned char>& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace morvinta::capi::tests
