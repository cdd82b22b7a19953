// Every bad call comes back with its own code and words for it, and writes
// nothing: not the output, not *filter, not the record asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "failing_new.h"
#include "morvinta/morvinta.h"
#include "test_picture.h"

namespace morvinta::capi::tests {
namespace {

// Many cases are worked out from these numbers. A row of 17 samples of 10 bits, two bytes each,
// takes 34 bytes; the odd width makes a 4:2:0 chroma row (17 + 1) / 2 = 9 samples, or 18 bytes.
// Each fault below changes a copy of this format, so another size or depth here means new strides
// and shifts in the cases too.
const morvinta_format kFormat = Format(MORVINTA_YUV420, 17, 9, 10, 0, 0);

// A filter and a picture to hand it, for the calls that filter.
struct Bench {
    morvinta_filter* filter = nullptr;
    TestPicture in{kFormat, Rows::Padded};
    TestPicture out{kFormat, Rows::Padded};
    morvinta_settings settings = DefaultSettings();

    // A fatal assertion cannot stand in a constructor, so a failed creation is only recorded here
    // and filter stays null; the test that makes a Bench must check the pointer before it runs the
    // cases.
    Bench() {
        in.Fill(EdgySamples(kFormat, 1));
        EXPECT_EQ(morvinta_filter_new(&filter, &kFormat, WithThreads(2)), MORVINTA_OK);
    }
    // Runs after a failed creation too, which relies on morvinta_filter_free taking null, as
    // NullsThatAreNotErrors below requires.
    ~Bench() { morvinta_filter_free(filter); }

    int Process() { return morvinta_filter_process(filter, &settings, in.In(), in.strides, out.planes, out.strides); }
    // The change is made to the bench's own settings and stays there after the call, so whoever
    // runs several cases on one bench has to put the defaults back between them.
    int ProcessWith(void (*change)(morvinta_settings&)) {
        change(settings);
        return Process();
    }
};

// One call that must fail, with the code it must fail with. All cases share one Bench, so a call
// may alter its settings but must leave its filter alive and its output as it was; what a case
// makes for itself it also frees.
struct RefusedCall {
    const char* what;
    int expected;
    std::function<int(Bench&)> call;
};

// Tries to make a filter from kFormat after one change and returns the code. Besides the code it
// checks that *filter was left alone, so a case that uses it needs no check of its own.
int NewWith(void (*change)(morvinta_format&), int threads = 0) {
    morvinta_format format = kFormat;
    change(format);
    // A marker that is neither null nor a real filter: a refused call that stored null would go
    // unnoticed if the pointer had started as null. It is only compared, never handed to the
    // library as a filter.
    morvinta_filter* const untouched = reinterpret_cast<morvinta_filter*>(&format);
    morvinta_filter* filter = untouched;
    const int code = morvinta_filter_new(&filter, &format, WithThreads(threads));
    EXPECT_EQ(filter, untouched) << "*filter was written on a refused call";
    // Reached with a changed pointer only when the check above has failed, for instance because
    // the call made a filter after all; the marker itself must not be freed.
    if (filter != untouched) morvinta_filter_free(filter);
    return code;
}

// The one-call counterpart of NewWith. It starts from fresh default settings, not the bench's, so
// a change made here cannot reach later cases; from the bench it takes only the input picture.
int PackedWith(void (*change)(morvinta_format&, morvinta_settings&), Bench& bench, int threads = 1) {
    morvinta_format format = kFormat;
    morvinta_settings settings = DefaultSettings();
    change(format, settings);
    const std::vector<unsigned char> in = bench.in.Packed();
    // The output is as large as kFormat's packed picture, whatever the change did to the format,
    // so the call must refuse before it touches the buffers. The fill byte lets a write of any
    // other value show.
    std::vector<unsigned char> out(in.size(), 0x5A);
    const int code = morvinta_filter_packed(&format, &settings, in.data(), out.data(), WithThreads(threads));
    EXPECT_EQ(out, std::vector<unsigned char>(in.size(), 0x5A)) << "the output was written on a refused call";
    return code;
}

// Formats the filter refuses, each with the field its text must name.
struct FormatFault {
    // A single change that spoils kFormat. The change is a plain function pointer, so its lambda
    // can capture nothing and has to carry its values itself.
    const char* what;
    int expected;
    const char* field;  // morvinta_format_problem begins with it
    void (*change)(morvinta_format&);
};

// Each entry is tried through morvinta_filter_new, morvinta_filter_packed, morvinta_packed_size
// and morvinta_format_problem. An entry should break one rule only, or the field that the text
// names would depend on the order in which the library checks.
const FormatFault kFormatFaults[] = {
    {"layout past the last", MORVINTA_ERROR_BAD_FORMAT, "layout",
     [](morvinta_format& f) { f.layout = static_cast<morvinta_layout>(MORVINTA_YUVA444 + 1); }},
    {"negative layout", MORVINTA_ERROR_BAD_FORMAT, "layout",
     [](morvinta_format& f) {
         const int negative = -1;  // as a C caller may store it
         // Copying the bytes avoids a cast of -1 to the enum, which C++ leaves undefined when the
         // value lies outside the range of an enum with no fixed underlying type. The field must
         // be at least as wide as an int for this copy to stay inside it.
         std::memcpy(&f.layout, &negative, sizeof negative);
     }},
    {"width 0", MORVINTA_ERROR_BAD_FORMAT, "width", [](morvinta_format& f) { f.width = 0; }},
    {"negative height", MORVINTA_ERROR_BAD_FORMAT, "height", [](morvinta_format& f) { f.height = -3; }},
    {"7-bit YUV", MORVINTA_ERROR_BAD_FORMAT, "bit_depth", [](morvinta_format& f) { f.bit_depth = 7; }},
    {"17-bit YUV", MORVINTA_ERROR_BAD_FORMAT, "bit_depth", [](morvinta_format& f) { f.bit_depth = 17; }},
    {"0-bit RGB", MORVINTA_ERROR_BAD_FORMAT, "bit_depth",
     [](morvinta_format& f) {
         f.layout = MORVINTA_RGB;
         f.bit_depth = 0;
     }},
    {"full_range 2", MORVINTA_ERROR_BAD_FORMAT, "full_range", [](morvinta_format& f) { f.full_range = 2; }},
    {"shifted RGBA samples", MORVINTA_ERROR_BAD_FORMAT, "sample_shift",
     [](morvinta_format& f) {
         // The depth is still 10, and 10 + 2 = 12 bits would fit a 16-bit word, so it must be the
         // layout that rules the shift out. The YUV case after this one is the other reason: 10 +
         // 7 = 17 bits do not fit.
         f.layout = MORVINTA_RGBA;
         f.sample_shift = 2;
     }},
    {"10 bits shifted past the word", MORVINTA_ERROR_BAD_FORMAT, "sample_shift",
     [](morvinta_format& f) { f.sample_shift = 7; }},
    {"negative shift", MORVINTA_ERROR_BAD_FORMAT, "sample_shift", [](morvinta_format& f) { f.sample_shift = -1; }},
    {"one pixel past 2^28", MORVINTA_ERROR_TOO_LARGE, "width, height",
     [](morvinta_format& f) {
         // 1 x 268435457 pixels: the limit is on the product, as a width of 1 is fine by itself.
         // The code must be TOO_LARGE and not BAD_FORMAT, since each field on its own is a proper
         // value.
         f.width = 1;
         f.height = (1 << 28) + 1;
     }},
    {"65536 x 65536, past any int", MORVINTA_ERROR_TOO_LARGE, "width, height",
     [](morvinta_format& f) {
         // The product is 2^32, which becomes 0 in 32-bit unsigned arithmetic and would then pass
         // as a small picture; the size has to be worked out in a wider type or checked by
         // division.
         f.width = 65536;
         f.height = 65536;
     }},
    {"sample type 2", MORVINTA_ERROR_BAD_FORMAT, "sample_type", [](morvinta_format& f) { f.sample_type = 2; }},
    {"float YUV", MORVINTA_ERROR_BAD_FORMAT, "sample_type",
     [](morvinta_format& f) {
         // The layout stays YUV, and the text must blame sample_type although 32 is no integer YUV
         // depth either. In the next case the layout is RGB, and there the depth of 16 is to
         // blame.
         f.sample_type = MORVINTA_SAMPLE_FLOAT;
         f.bit_depth = 32;
     }},
    {"float RGB of 16 bits", MORVINTA_ERROR_BAD_FORMAT, "bit_depth",
     [](morvinta_format& f) {
         f.layout = MORVINTA_RGB;
         f.sample_type = MORVINTA_SAMPLE_FLOAT;
         f.bit_depth = 16;
     }},
    {"17-bit YUY2", MORVINTA_ERROR_BAD_FORMAT, "bit_depth",
     [](morvinta_format& f) {
         f.layout = MORVINTA_YUY2;
         f.bit_depth = 17;
     }},
    {"shifted BGRX samples", MORVINTA_ERROR_BAD_FORMAT, "sample_shift",
     [](morvinta_format& f) {
         // As with RGBA, 10 + 1 = 11 bits would fit a word, so the refusal has to come from the
         // layout.
         f.layout = MORVINTA_BGRX;
         f.sample_shift = 1;
     }},
    {"version 0", MORVINTA_ERROR_BAD_VERSION, "version", [](morvinta_format& f) { f.version = 0; }},
    {"version of API 1", MORVINTA_ERROR_BAD_VERSION, "version",
     [](morvinta_format& f) { f.version = MORVINTA_MAKE_API_VERSION(1, 1); }},
    {"a minor newer than the library's", MORVINTA_ERROR_BAD_VERSION, "version",
     [](morvinta_format& f) { f.version = MORVINTA_API_VERSION + 1; }},
};

// The cases run in this order on one bench, with its settings put back to the defaults before
// each. A new case should be valid in everything but the one thing it tests, or another check may
// answer first with a different code.
const RefusedCall kRefusedCalls[] = {
    // Making a filter.
    {"new: null filter", MORVINTA_ERROR_NULL_POINTER,
     [](Bench&) { return morvinta_filter_new(nullptr, &kFormat, WithThreads(0)); }},
    {"new: null format", MORVINTA_ERROR_NULL_POINTER,
     [](Bench&) {
         morvinta_filter* filter = nullptr;
         return morvinta_filter_new(&filter, nullptr, WithThreads(0));
     }},
    {"new: -1 threads", MORVINTA_ERROR_BAD_THREADS,
     [](Bench&) { return NewWith([](morvinta_format&) {}, -1); }},
    {"new: 257 threads", MORVINTA_ERROR_BAD_THREADS,
     [](Bench&) { return NewWith([](morvinta_format&) {}, 257); }},
    {"new: the filter's record cannot be allocated", MORVINTA_ERROR_NO_MEMORY,
     [](Bench&) {
         // Allocations fail only between these two calls. They must be let through again before
         // the case returns, since the test's own vectors and messages need memory.
         FailAllocationAfter(0);
         const int code = NewWith([](morvinta_format&) {}, 1);
         EXPECT_TRUE(StopFailingAllocations());
         return code;
     }},

    // Filtering a picture.
    {"process: null filter", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         return morvinta_filter_process(nullptr, &b.settings, b.in.In(), b.in.strides, b.out.planes, b.out.strides);
     }},
    {"process: null settings", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         return morvinta_filter_process(b.filter, nullptr, b.in.In(), b.in.strides, b.out.planes, b.out.strides);
     }},
    {"process: null input planes", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         return morvinta_filter_process(b.filter, &b.settings, nullptr, b.in.strides, b.out.planes, b.out.strides);
     }},
    {"process: null input strides", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         return morvinta_filter_process(b.filter, &b.settings, b.in.In(), nullptr, b.out.planes, b.out.strides);
     }},
    {"process: null output planes", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         return morvinta_filter_process(b.filter, &b.settings, b.in.In(), b.in.strides, nullptr, b.out.strides);
     }},
    {"process: null output strides", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         return morvinta_filter_process(b.filter, &b.settings, b.in.In(), b.in.strides, b.out.planes, nullptr);
     }},
    {"process: no input Y plane", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         // Only the first plane is missing; the fourth entry is null too, by the rules of
         // initialization, but a 4:2:0 picture has three planes and does not use it.
         const unsigned char* in[MORVINTA_MAX_PLANES] = {nullptr, b.in.planes[1], b.in.planes[2]};
         return morvinta_filter_process(b.filter, &b.settings, in, b.in.strides, b.out.planes, b.out.strides);
     }},
    {"process: no output Cr plane", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         // The last of the three planes is the missing one, so a check that looked at the first
         // plane alone would let this through.
         unsigned char* out[MORVINTA_MAX_PLANES] = {b.out.planes[0], b.out.planes[1], nullptr};
         return morvinta_filter_process(b.filter, &b.settings, b.in.In(), b.in.strides, out, b.out.strides);
     }},
    {"process: threshold_a -1", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return b.ProcessWith([](morvinta_settings& s) { s.threshold_a = -1; }); }},
    {"process: threshold_b 257", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return b.ProcessWith([](morvinta_settings& s) { s.threshold_b = 257; }); }},
    {"process: angle_mask 46", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return b.ProcessWith([](morvinta_settings& s) { s.angle_mask = 46; }); }},
    {"process: strength 257", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return b.ProcessWith([](morvinta_settings& s) { s.strength = 257; }); }},
    {"process: passes 0", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return b.ProcessWith([](morvinta_settings& s) { s.passes = 0; }); }},
    {"process: passes 9", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return b.ProcessWith([](morvinta_settings& s) { s.passes = 9; }); }},
    {"process: show_edges 2", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return b.ProcessWith([](morvinta_settings& s) { s.show_edges = 2; }); }},
    {"process: link_thresholds -1", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return b.ProcessWith([](morvinta_settings& s) { s.link_thresholds = -1; }); }},
    {"process: input Y stride a byte short", MORVINTA_ERROR_BAD_STRIDE,
     [](Bench& b) {
         // 33 bytes where a row of 17 two-byte samples needs 34.
         const ptrdiff_t strides[MORVINTA_MAX_PLANES] = {2 * 17 - 1, b.in.strides[1], b.in.strides[2]};
         return morvinta_filter_process(b.filter, &b.settings, b.in.In(), strides, b.out.planes, b.out.strides);
     }},
    {"process: output Cb stride a byte short", MORVINTA_ERROR_BAD_STRIDE,
     [](Bench& b) {
         // 17 bytes where a chroma row needs 18. A width rounded down, 17 / 2 = 8 samples or 16
         // bytes, would wrongly let this stride pass.
         const ptrdiff_t strides[MORVINTA_MAX_PLANES] = {b.out.strides[0], 2 * 9 - 1, b.out.strides[2]};
         return morvinta_filter_process(b.filter, &b.settings, b.in.In(), b.in.strides, b.out.planes, strides);
     }},
    {"process: upward Cr stride a byte short", MORVINTA_ERROR_BAD_STRIDE,
     [](Bench& b) {
         // A negative stride steps upward through the picture, and its size without the sign is
         // what counts: 17 is less than the 18 bytes of a row. A plain signed comparison would
         // refuse every upward picture, long enough or not.
         const ptrdiff_t strides[MORVINTA_MAX_PLANES] = {b.in.strides[0], b.in.strides[1], -(2 * 9 - 1)};
         return morvinta_filter_process(b.filter, &b.settings, b.in.In(), strides, b.out.planes, b.out.strides);
     }},
    {"process: the first picture's buffers cannot be allocated", MORVINTA_ERROR_NO_MEMORY,
     [](Bench& b) {
         // A filter that has not yet seen a picture, made before allocations start to fail, so
         // that the error can only come from processing. The bench's own filter is kept out of it,
         // as later cases still need that one.
         morvinta_filter* fresh = nullptr;
         EXPECT_EQ(morvinta_filter_new(&fresh, &kFormat, WithThreads(1)), MORVINTA_OK);
         FailAllocationAfter(0);
         const int code =
             morvinta_filter_process(fresh, &b.settings, b.in.In(), b.in.strides, b.out.planes, b.out.strides);
         EXPECT_TRUE(StopFailingAllocations());
         morvinta_filter_free(fresh);
         return code;
     }},

    // One picture in one call.
    {"packed: null format", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         std::vector<unsigned char> in = b.in.Packed();
         const morvinta_settings s = DefaultSettings();
         return morvinta_filter_packed(nullptr, &s, in.data(), in.data(), WithThreads(1));
     }},
    {"packed: null input", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         std::vector<unsigned char> out = b.in.Packed();
         const morvinta_settings s = DefaultSettings();
         return morvinta_filter_packed(&kFormat, &s, nullptr, out.data(), WithThreads(1));
     }},
    {"packed: 4:2:2 in 20 bits", MORVINTA_ERROR_BAD_FORMAT,
     [](Bench& b) {
         return PackedWith(
             [](morvinta_format& f, morvinta_settings&) {
                 // 10 bits shifted by 10 take 20, more than a 16-bit word. The 4:2:2 picture would
                 // also need more chroma rows than the buffers hold, 9 against 5, so nothing may
                 // be read before the format is checked.
                 f.layout = MORVINTA_YUV422;
                 f.sample_shift = 10;
             },
             b);
     }},
    {"packed: strength -1", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return PackedWith([](morvinta_format&, morvinta_settings& s) { s.strength = -1; }, b); }},
    {"packed: 1000 threads", MORVINTA_ERROR_BAD_THREADS,
     [](Bench& b) { return PackedWith([](morvinta_format&, morvinta_settings&) {}, b, 1000); }},

    // Records.
    {"describe: setting 7", MORVINTA_ERROR_BAD_SETTING,
     [](Bench&) {
         morvinta_setting_info info{};
         // The version has to be a good one, or the call would be refused for that and the index
         // would go untested. The key is a marker that shows whether the record was written.
         info.version = MORVINTA_API_VERSION;
         info.key = "untouched";
         const int code = morvinta_setting_describe(MORVINTA_SETTING_COUNT, &info);
         EXPECT_STREQ(info.key, "untouched");
         return code;
     }},
    {"describe: setting -1", MORVINTA_ERROR_BAD_SETTING,
     [](Bench&) {
         morvinta_setting_info info{};
         info.version = MORVINTA_API_VERSION;
         return morvinta_setting_describe(-1, &info);
     }},
    {"describe: info of version 0", MORVINTA_ERROR_BAD_VERSION,
     [](Bench&) {
         // The braces set the version to 0, and setting 0 exists, so only the version can be at
         // fault.
         morvinta_setting_info info{};
         return morvinta_setting_describe(0, &info);
     }},
    {"describe: null info", MORVINTA_ERROR_NULL_POINTER, [](Bench&) { return morvinta_setting_describe(0, nullptr); }},
    {"check: null settings", MORVINTA_ERROR_NULL_POINTER, [](Bench&) { return morvinta_settings_check(nullptr); }},
    {"check: passes 9", MORVINTA_ERROR_BAD_SETTING,
     [](Bench&) {
         morvinta_settings s = DefaultSettings();
         s.passes = 9;
         return morvinta_settings_check(&s);
     }},
    {"filter settings: null filter", MORVINTA_ERROR_NULL_POINTER,
     [](Bench&) {
         morvinta_settings s = DefaultSettings();
         return morvinta_filter_settings(nullptr, &s);
     }},
    {"filter settings: null record", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) { return morvinta_filter_settings(b.filter, nullptr); }},
    {"filter settings: record of version 0", MORVINTA_ERROR_BAD_VERSION,
     [](Bench& b) {
         // The record is there to be filled, yet its version must be set by the caller beforehand:
         // it tells the library which fields the record has room for.
         morvinta_settings s = DefaultSettings();
         s.version = 0;
         return morvinta_filter_settings(b.filter, &s);
     }},
    {"process: settings of version 0", MORVINTA_ERROR_BAD_VERSION,
     [](Bench& b) { return b.ProcessWith([](morvinta_settings& s) { s.version = 0; }); }},
    {"process: options of another major", MORVINTA_ERROR_BAD_VERSION,
     [](Bench&) {
         // The call under test is morvinta_filter_new, which must look at the version of the
         // options as well as that of the format. On refusal no filter is made, so there is
         // nothing to free.
         morvinta_filter_options options = Threads(1);
         options.version = MORVINTA_MAKE_API_VERSION(3, 0);
         morvinta_filter* filter = nullptr;
         return morvinta_filter_new(&filter, &kFormat, &options);
     }},
    {"link: null link", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) { return morvinta_link_next(nullptr, &b.settings, &b.settings); }},
    {"link: null result", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         morvinta_link* link = nullptr;
         EXPECT_EQ(morvinta_link_new(&link), MORVINTA_OK);
         // The code is kept in a variable so that the link can be freed before the case returns.
         const int code = morvinta_link_next(link, &b.settings, nullptr);
         morvinta_link_free(link);
         return code;
     }},
    {"link: new into null", MORVINTA_ERROR_NULL_POINTER, [](Bench&) { return morvinta_link_new(nullptr); }},
    {"link: strength 300", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) {
         morvinta_link* link = nullptr;
         EXPECT_EQ(morvinta_link_new(&link), MORVINTA_OK);
         // Input and result are separate records here, and passes is set to 5, which is not the
         // default of 1, so a result written in spite of the refusal would show.
         morvinta_settings handed = b.settings, used = DefaultSettings();
         handed.strength = 300;
         used.passes = 5;
         const int code = morvinta_link_next(link, &handed, &used);
         EXPECT_EQ(used.passes, 5) << "the result was written on a refused call";
         morvinta_link_free(link);
         return code;
     }},
    {"get: setting 7", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) {
         int value = 5;
         const int code = morvinta_settings_get(&b.settings, MORVINTA_SETTING_COUNT, &value);
         EXPECT_EQ(value, 5);
         return code;
     }},
    {"set: passes 0", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) {
         const int code = morvinta_settings_set(&b.settings, MORVINTA_SETTING_PASSES, 0);
         // 1 is the default that the test put back before this case; a refused value must leave
         // the old one in place.
         EXPECT_EQ(b.settings.passes, 1);
         return code;
     }},
    {"set: setting -1", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return morvinta_settings_set(&b.settings, -1, 0); }},
    {"get: null value", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) { return morvinta_settings_get(&b.settings, 0, nullptr); }},
    {"preset: unknown name", MORVINTA_ERROR_UNKNOWN_PRESET,
     [](Bench&) {
         morvinta_settings s = DefaultSettings();
         return morvinta_settings_preset(&s, "sharp");
     }},
    {"preset: null name", MORVINTA_ERROR_NULL_POINTER,
     [](Bench&) {
         morvinta_settings s = DefaultSettings();
         return morvinta_settings_preset(&s, nullptr);
     }},
    {"preset: null record", MORVINTA_ERROR_NULL_POINTER,
     [](Bench&) { return morvinta_settings_preset(nullptr, "lines"); }},
};

// Runs every refused call and then every format fault on one bench, collects the codes they stand
// for, and at the end shows that the much-refused filter still works.
TEST(RefusedCalls, EachHasItsCodeAndWritesNothing) {
    Bench bench;
    // Has to stop the test, as the cases that process a picture would otherwise get NULL_POINTER
    // for the missing filter instead of their own codes.
    ASSERT_NE(bench.filter, nullptr);
    // Taken before any call; all cases are held against this one copy, so once something is
    // written, the cases after it fail as well and the first failure is the one to look at.
    const std::vector<unsigned char> untouched = bench.out.Packed();
    std::set<int> seen;
    for (const RefusedCall& refused : kRefusedCalls) {
        SCOPED_TRACE(refused.what);
        // ProcessWith and the setter cases work on these settings directly; without this, one
        // case's bad value would be the next one's error.
        bench.settings = DefaultSettings();
        EXPECT_EQ(refused.call(bench), refused.expected);
        EXPECT_EQ(bench.out.Packed(), untouched) << "the output was written on a refused call";
        // The expected code is stored, not the one returned, so the set shows which codes the
        // tables cover; that the calls really return them is the check above.
        seen.insert(refused.expected);
    }
    for (const FormatFault& fault : kFormatFaults) {
        SCOPED_TRACE(fault.what);
        EXPECT_EQ(NewWith(fault.change), fault.expected);
        morvinta_format format = kFormat;
        fault.change(format);
        const std::vector<unsigned char> in = bench.in.Packed();
        // Sized for kFormat even where the changed format claims 65536 x 65536 pixels, so the call
        // must refuse before it reads or writes by the format's size.
        std::vector<unsigned char> out(in.size(), 0x5A);
        const morvinta_settings defaults = DefaultSettings();
        EXPECT_EQ(morvinta_filter_packed(&format, &defaults, in.data(), out.data(), nullptr), fault.expected);
        EXPECT_EQ(out, std::vector<unsigned char>(in.size(), 0x5A)) << "the output was written on a refused call";
        // A size of 0 is how this function reports a bad format, as it returns no error code.
        EXPECT_EQ(morvinta_packed_size(&format), 0u);
        const char* problem = morvinta_format_problem(&format);
        // Must stop the test here: a std::string cannot be built from a null pointer.
        ASSERT_NE(problem, nullptr);
        // rfind with position 0 matches at the start of the text only. The colon makes the field
        // name exact: a text that begins with "width, height:" does not pass for "width".
        EXPECT_EQ(std::string(problem).rfind(std::string(fault.field) + ":", 0), 0u) << problem;
        seen.insert(fault.expected);
    }
    EXPECT_EQ(morvinta_format_problem(&kFormat), nullptr);
    // Every code of the header comes back from some call.
    EXPECT_EQ(seen, (std::set<int>{MORVINTA_ERROR_NULL_POINTER, MORVINTA_ERROR_BAD_FORMAT, MORVINTA_ERROR_BAD_SETTING,
                                   MORVINTA_ERROR_BAD_STRIDE, MORVINTA_ERROR_TOO_LARGE, MORVINTA_ERROR_NO_MEMORY,
                                   MORVINTA_ERROR_BAD_THREADS, MORVINTA_ERROR_UNKNOWN_PRESET,
                                   MORVINTA_ERROR_BAD_VERSION}));

    // Refusals leave the filter as it was: it still filters as a new one does.
    bench.settings = DefaultSettings();
    // This filter was made with two threads and the one below uses one, so the comparison also
    // asks that the number of threads leaves the bytes unchanged.
    ASSERT_EQ(bench.Process(), MORVINTA_OK);
    std::vector<unsigned char> fresh(bench.in.Packed().size());
    const morvinta_settings defaults = DefaultSettings();
    ASSERT_EQ(morvinta_filter_packed(&kFormat, &defaults, bench.in.Packed().data(), fresh.data(), WithThreads(1)), MORVINTA_OK);
    EXPECT_EQ(bench.out.Packed(), fresh);
    // Without this, two plain copies of the input would be equal and pass the check above.
    EXPECT_NE(fresh, bench.in.Packed()) << "the defaults should smooth the test picture";
}

// Takes the text for an unknown code as the yardstick: each known code, MORVINTA_OK included,
// needs a text that differs from it and from all the others.
TEST(RefusedCalls, EveryCodeHasWordsOfItsOwn) {
    const int codes[] = {MORVINTA_OK,
                         MORVINTA_ERROR_NULL_POINTER,
                         MORVINTA_ERROR_BAD_FORMAT,
                         MORVINTA_ERROR_BAD_SETTING,
                         MORVINTA_ERROR_BAD_STRIDE,
                         MORVINTA_ERROR_TOO_LARGE,
                         MORVINTA_ERROR_NO_MEMORY,
                         MORVINTA_ERROR_BAD_THREADS,
                         MORVINTA_ERROR_UNKNOWN_PRESET,
                         MORVINTA_ERROR_BAD_VERSION};
    // Kept as a std::string so that the comparisons below are by content; two char pointers would
    // be compared by address.
    const std::string unknown = morvinta_error_string(-1);
    EXPECT_EQ(morvinta_error_string(1000), unknown);
    std::set<std::string> texts;
    for (int code : codes) {
        const char* text = morvinta_error_string(code);
        ASSERT_NE(text, nullptr);
        EXPECT_NE(text, unknown) << "code " << code;
        EXPECT_GT(std::strlen(text), 7u) << "code " << code;
        texts.insert(text);
    }
    // A set keeps equal texts once, so if two of the ten codes shared their words it would hold
    // nine.
    EXPECT_EQ(texts.size(), sizeof codes / sizeof codes[0]);
}

// The calls that return nothing pass by coming back at all; those with a result must answer 0 for
// null, for a layout past the last and for a format that is not valid.
TEST(RefusedCalls, NullsThatAreNotErrors) {
    morvinta_filter_free(nullptr);
    morvinta_settings_default(nullptr, MORVINTA_API_VERSION);
    morvinta_format_default(nullptr, MORVINTA_API_VERSION);
    morvinta_filter_options_default(nullptr, MORVINTA_API_VERSION);
    morvinta_link_free(nullptr);
    morvinta_link_reset(nullptr);
    morvinta_filter_link_reset(nullptr);
    morvinta_settings_link_given(nullptr, 1, 0);
    EXPECT_EQ(morvinta_filter_threads(nullptr), 0);
    EXPECT_EQ(morvinta_packed_size(nullptr), 0u);
    EXPECT_EQ(morvinta_layout_planes(static_cast<morvinta_layout>(MORVINTA_YUVA444 + 1)), 0);
    morvinta_format bad = kFormat;
    bad.width = 0;
    EXPECT_EQ(morvinta_packed_size(&bad), 0u);
}

}  // namespace
}  // namespace morvinta::capi::tests
