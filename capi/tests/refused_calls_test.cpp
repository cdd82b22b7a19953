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

// Odd sides and 10-bit samples make the size rules show. A sample takes two bytes, so a Y row
// needs 2 * 17 = 34 bytes; chroma is half as wide, rounded up to 9 samples, so a Cb or Cr row
// needs 18. The stride cases below are built on these numbers.
const morvinta_format kFormat = {MORVINTA_YUV420, 17, 9, 10, 0, 0};

// A filter and a picture to hand it, for the calls that filter.
struct Bench {
    // Owned by the Bench and freed in its destructor, so a Bench is handed on by reference, not
    // copied. It stays null if making the filter fails.
    morvinta_filter* filter = nullptr;
    TestPicture in{kFormat, Rows::Padded};
    TestPicture out{kFormat, Rows::Padded};
    morvinta_settings settings = DefaultSettings();

    // EXPECT_EQ rather than ASSERT_EQ, because a fatal assertion returns from the function and
    // cannot be used in a constructor. The test that builds the Bench checks the filter for null
    // itself.
    Bench() {
        in.Fill(EdgySamples(kFormat, 1));
        EXPECT_EQ(morvinta_filter_new(&filter, &kFormat, 2), MORVINTA_OK);
    }
    ~Bench() { morvinta_filter_free(filter); }

    int Process() { return morvinta_filter_process(filter, &settings, in.In(), in.strides, out.planes, out.strides); }
    // The change stays in `settings` after the call, so whoever runs several cases on one Bench
    // has to reset them in between. Taking a plain function pointer means that only lambdas
    // without captures fit.
    int ProcessWith(void (*change)(morvinta_settings&)) {
        change(settings);
        return Process();
    }
};

// One row of the table: a call with something wrong in it and the code it must return. The call
// gets the shared Bench for its live filter and pictures; cases that need neither ignore it.
struct RefusedCall {
    const char* what;
    int expected;
    std::function<int(Bench&)> call;
};

// Calls morvinta_filter_new with one thing changed in a good format. The filter pointer starts as
// the address of the local format, a non-null value that no new filter can have while the format
// exists, so a refused call that stores anything, even null, is noticed. The marker is only
// compared, not used as a filter.
int NewWith(void (*change)(morvinta_format&), int threads = 0) {
    morvinta_format format = kFormat;
    change(format);
    morvinta_filter* const untouched = reinterpret_cast<morvinta_filter*>(&format);
    morvinta_filter* filter = untouched;
    const int code = morvinta_filter_new(&filter, &format, threads);
    EXPECT_EQ(filter, untouched) << "*filter was written on a refused call";
    // If the call wrongly succeeded, the filter it made is freed here instead of leaking; the
    // marker itself must not reach morvinta_filter_free.
    if (filter != untouched) morvinta_filter_free(filter);
    return code;
}

// The same idea for the one-call function. Both buffers are sized for kFormat, not for the changed
// format, so use this only for changes that must be refused before any sample is touched.
int PackedWith(void (*change)(morvinta_format&, morvinta_settings&), Bench& bench, int threads = 1) {
    morvinta_format format = kFormat;
    morvinta_settings settings = DefaultSettings();
    change(format, settings);
    const std::vector<unsigned char> in = bench.in.Packed();
    // A filling other than zero, so that an output that was merely cleared also counts as written.
    std::vector<unsigned char> out(in.size(), 0x5A);
    const int code = morvinta_filter_packed(&format, &settings, in.data(), out.data(), threads);
    EXPECT_EQ(out, std::vector<unsigned char>(in.size(), 0x5A)) << "the output was written on a refused call";
    return code;
}

// The rows run in this order on one Bench, so a call must leave the filter and the pictures usable
// for the next. The test also compares the set of expected codes with the header's errors, so a
// new error code needs a row here as well as an entry in that set.
const RefusedCall kRefusedCalls[] = {
    // Making a filter.
    {"new: null filter", MORVINTA_ERROR_NULL_POINTER,
     [](Bench&) { return morvinta_filter_new(nullptr, &kFormat, 0); }},
    {"new: null format", MORVINTA_ERROR_NULL_POINTER,
     [](Bench&) {
         morvinta_filter* filter = nullptr;
         return morvinta_filter_new(&filter, nullptr, 0);
     }},
    {"new: layout past the last", MORVINTA_ERROR_BAD_FORMAT,
     [](Bench&) {
         return NewWith([](morvinta_format& f) { f.layout = static_cast<morvinta_layout>(MORVINTA_NV16 + 1); });
     }},
    {"new: negative layout", MORVINTA_ERROR_BAD_FORMAT,
     [](Bench&) {
         return NewWith([](morvinta_format& f) {
             // Copied as bytes because casting -1 to an enum without a fixed underlying type may
             // be undefined in C++. The copy is an int long, so it relies on the enum being as
             // wide as an int.
             const int negative = -1;  // as a C caller may store it
             std::memcpy(&f.layout, &negative, sizeof negative);
         });
     }},
    {"new: width 0", MORVINTA_ERROR_BAD_FORMAT,
     [](Bench&) { return NewWith([](morvinta_format& f) { f.width = 0; }); }},
    {"new: negative height", MORVINTA_ERROR_BAD_FORMAT,
     [](Bench&) { return NewWith([](morvinta_format& f) { f.height = -3; }); }},
    {"new: 7-bit YUV", MORVINTA_ERROR_BAD_FORMAT,
     [](Bench&) { return NewWith([](morvinta_format& f) { f.bit_depth = 7; }); }},
    {"new: 17-bit YUV", MORVINTA_ERROR_BAD_FORMAT,
     [](Bench&) { return NewWith([](morvinta_format& f) { f.bit_depth = 17; }); }},
    {"new: 0-bit RGB", MORVINTA_ERROR_BAD_FORMAT,
     [](Bench&) {
         return NewWith([](morvinta_format& f) {
             f.layout = MORVINTA_RGB;
             f.bit_depth = 0;
         });
     }},
    {"new: full_range 2", MORVINTA_ERROR_BAD_FORMAT,
     [](Bench&) { return NewWith([](morvinta_format& f) { f.full_range = 2; }); }},
    {"new: shifted RGBA samples", MORVINTA_ERROR_BAD_FORMAT,
     [](Bench&) {
         // 10 bits shifted by 2 take 12 and would fit a 16-bit word, so it is the layout that does
         // not allow the shift. In the next case the layout may have one, but 10 + 7 = 17 bits do
         // not fit.
         return NewWith([](morvinta_format& f) {
             f.layout = MORVINTA_RGBA;
             f.sample_shift = 2;
         });
     }},
    {"new: 10 bits shifted past the word", MORVINTA_ERROR_BAD_FORMAT,
     [](Bench&) { return NewWith([](morvinta_format& f) { f.sample_shift = 7; }); }},
    {"new: negative shift", MORVINTA_ERROR_BAD_FORMAT,
     [](Bench&) { return NewWith([](morvinta_format& f) { f.sample_shift = -1; }); }},
    {"new: one pixel past 2^28", MORVINTA_ERROR_TOO_LARGE,
     [](Bench&) {
         // 268435457 pixels in a single column. Both sides and their product still fit a 32-bit
         // int, so only the limit on pixels can refuse this.
         return NewWith([](morvinta_format& f) {
             f.width = 1;
             f.height = (1 << 28) + 1;
         });
     }},
    {"new: 65536 x 65536, past any int", MORVINTA_ERROR_TOO_LARGE,
     [](Bench&) {
         // The product is 2^32, whose low 32 bits are all zero. A pixel count kept in 32 bits
         // would come out as 0 and pass the limit, so this case needs a wider product.
         return NewWith([](morvinta_format& f) {
             f.width = 65536;
             f.height = 65536;
         });
     }},
    {"new: -1 threads", MORVINTA_ERROR_BAD_THREADS,
     [](Bench&) { return NewWith([](morvinta_format&) {}, -1); }},
    {"new: 257 threads", MORVINTA_ERROR_BAD_THREADS,
     [](Bench&) { return NewWith([](morvinta_format&) {}, 257); }},
    {"new: the filter's record cannot be allocated", MORVINTA_ERROR_NO_MEMORY,
     [](Bench&) {
         // Armed right before NewWith, which allocates nothing itself ahead of
         // morvinta_filter_new, so the failure strikes inside the library.
         FailAllocationAfter(0);
         const int code = NewWith([](morvinta_format&) {}, 1);
         // Disarms before anything else runs, and proves that the code came from the planned
         // failure and not from another cause.
         EXPECT_TRUE(StopFailingAllocations());
         return code;
     }},

    // Filtering a picture.
    {"process: null filter", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         // Here and in the five cases below, one argument is null and the others are good, so the
         // code can only be about that one.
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
         // The array is there but its first entry is null, which is a separate check from the null
         // array above. The Cr case below does the same for the last of the three planes that this
         // layout needs.
         const unsigned char* in[3] = {nullptr, b.in.planes[1], b.in.planes[2]};
         return morvinta_filter_process(b.filter, &b.settings, in, b.in.strides, b.out.planes, b.out.strides);
     }},
    {"process: no output Cr plane", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         unsigned char* out[3] = {b.out.planes[0], b.out.planes[1], nullptr};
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
         // 33 bytes, where a row of 17 two-byte samples needs 34.
         const ptrdiff_t strides[3] = {2 * 17 - 1, b.in.strides[1], b.in.strides[2]};
         return morvinta_filter_process(b.filter, &b.settings, b.in.In(), strides, b.out.planes, b.out.strides);
     }},
    {"process: output Cb stride a byte short", MORVINTA_ERROR_BAD_STRIDE,
     [](Bench& b) {
         // 17 bytes, where 9 samples need 18. Rounding the chroma width down to 8 samples would
         // ask for only 16 and let this stride through.
         const ptrdiff_t strides[3] = {b.out.strides[0], 2 * 9 - 1, b.out.strides[2]};
         return morvinta_filter_process(b.filter, &b.settings, b.in.In(), b.in.strides, b.out.planes, strides);
     }},
    {"process: upward Cr stride a byte short", MORVINTA_ERROR_BAD_STRIDE,
     [](Bench& b) {
         // A negative stride means rows that go upwards in memory, and its size counts without the
         // sign: 17 is short of 18. The planes still point where downward rows start, so the call
         // has to be refused before it reads a row.
         const ptrdiff_t strides[3] = {b.in.strides[0], b.in.strides[1], -(2 * 9 - 1)};
         return morvinta_filter_process(b.filter, &b.settings, b.in.In(), strides, b.out.planes, b.out.strides);
     }},
    {"process: the first picture's buffers cannot be allocated", MORVINTA_ERROR_NO_MEMORY,
     [](Bench& b) {
         // A filter of its own, with one thread, keeps the failure on the calling thread, the only
         // one it is armed for, and away from the filter that later cases share.
         morvinta_filter* fresh = nullptr;
         EXPECT_EQ(morvinta_filter_new(&fresh, &kFormat, 1), MORVINTA_OK);
         // Armed only after morvinta_filter_new, whose own allocation would otherwise use up the
         // failure.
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
         // The input doubles as the output, which the function allows, so the null format is the
         // only thing wrong.
         std::vector<unsigned char> in = b.in.Packed();
         const morvinta_settings s = DefaultSettings();
         return morvinta_filter_packed(nullptr, &s, in.data(), in.data(), 1);
     }},
    {"packed: null input", MORVINTA_ERROR_NULL_POINTER,
     [](Bench& b) {
         std::vector<unsigned char> out = b.in.Packed();
         const morvinta_settings s = DefaultSettings();
         return morvinta_filter_packed(&kFormat, &s, nullptr, out.data(), 1);
     }},
    {"packed: 4:2:2 in 20 bits", MORVINTA_ERROR_BAD_FORMAT,
     [](Bench& b) {
         return PackedWith(
             [](morvinta_format& f, morvinta_settings&) {
                 // 10 bits shifted by 10 need 20, past a 16-bit word. A 17 x 9 picture has 315
                 // samples in 4:2:2 but 243 in kFormat's 4:2:0, so the buffers PackedWith makes
                 // are too small for this format and the refusal must come first.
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
         // The count is one past the last valid index. The made-up name shows whether the record
         // was written.
         morvinta_setting_info info{"untouched", 1, 2, 3};
         const int code = morvinta_setting_describe(MORVINTA_SETTING_COUNT, &info);
         EXPECT_STREQ(info.name, "untouched");
         return code;
     }},
    {"describe: setting -1", MORVINTA_ERROR_BAD_SETTING,
     [](Bench&) {
         morvinta_setting_info info{"untouched", 1, 2, 3};
         return morvinta_setting_describe(-1, &info);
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
    {"written back: null filter", MORVINTA_ERROR_NULL_POINTER,
     [](Bench&) { return morvinta_filter_written_back(nullptr, MORVINTA_SETTING_THRESHOLD_A, 64); }},
    {"written back: the angle mask, no threshold", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return morvinta_filter_written_back(b.filter, MORVINTA_SETTING_ANGLE_MASK, 8); }},
    {"written back: setting -1", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return morvinta_filter_written_back(b.filter, -1, 64); }},
    {"written back: threshold_a -1", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return morvinta_filter_written_back(b.filter, MORVINTA_SETTING_THRESHOLD_A, -1); }},
    {"written back: threshold_b 257", MORVINTA_ERROR_BAD_SETTING,
     [](Bench& b) { return morvinta_filter_written_back(b.filter, MORVINTA_SETTING_THRESHOLD_B, 257); }},
    {"preset: unknown name", MORVINTA_ERROR_UNKNOWN_PRESET,
     [](Bench&) {
         // Only the code is compared here; presets_test.cpp checks that the record keeps its
         // values.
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

// Runs the table on one Bench, comparing each code and then the output picture with a copy taken
// before the first call. Afterwards the same filter must still work, which shows that the refusals
// left nothing behind in it.
TEST(RefusedCalls, EachHasItsCodeAndWritesNothing) {
    Bench bench;
    // Fatal, as the process cases would otherwise get a null filter and fail for the wrong reason.
    ASSERT_NE(bench.filter, nullptr);
    const std::vector<unsigned char> untouched = bench.out.Packed();
    std::set<int> seen;
    for (const RefusedCall& refused : kRefusedCalls) {
        SCOPED_TRACE(refused.what);
        // ProcessWith leaves its bad value behind. Without this reset, the case after "threshold_a
        // -1" would still carry that -1 and could be refused for it.
        bench.settings = DefaultSettings();
        EXPECT_EQ(refused.call(bench), refused.expected);
        EXPECT_EQ(bench.out.Packed(), untouched) << "the output was written on a refused call";
        // Collects the expected code, not the returned one; the comparison above ties the two
        // together.
        seen.insert(refused.expected);
    }
    // Every code of the header comes back from some call.
    EXPECT_EQ(seen, (std::set<int>{MORVINTA_ERROR_NULL_POINTER, MORVINTA_ERROR_BAD_FORMAT, MORVINTA_ERROR_BAD_SETTING,
                                   MORVINTA_ERROR_BAD_STRIDE, MORVINTA_ERROR_TOO_LARGE, MORVINTA_ERROR_NO_MEMORY,
                                   MORVINTA_ERROR_BAD_THREADS, MORVINTA_ERROR_UNKNOWN_PRESET}));

    // Refusals leave the filter as it was: it still filters as a new one does.
    bench.settings = DefaultSettings();
    // The settings are good again, so this is the first call on the shared filter that should
    // succeed.
    ASSERT_EQ(bench.Process(), MORVINTA_OK);
    std::vector<unsigned char> fresh(bench.in.Packed().size());
    const morvinta_settings defaults = DefaultSettings();
    // The reference comes from the one-call function, which has no earlier calls to remember. The
    // temporary vector from Packed() lives until the call is over, so its data pointer stays
    // valid.
    ASSERT_EQ(morvinta_filter_packed(&kFormat, &defaults, bench.in.Packed().data(), fresh.data(), 1), MORVINTA_OK);
    EXPECT_EQ(bench.out.Packed(), fresh);
    // Without this, a filter that merely copied its input would pass the comparison above.
    EXPECT_NE(fresh, bench.in.Packed()) << "the defaults should smooth the test picture";
}

TEST(RefusedCalls, EveryCodeHasWordsOfItsOwn) {
    const int codes[] = {MORVINTA_OK,
                         MORVINTA_ERROR_NULL_POINTER,
                         MORVINTA_ERROR_BAD_FORMAT,
                         MORVINTA_ERROR_BAD_SETTING,
                         MORVINTA_ERROR_BAD_STRIDE,
                         MORVINTA_ERROR_TOO_LARGE,
                         MORVINTA_ERROR_NO_MEMORY,
                         MORVINTA_ERROR_BAD_THREADS,
                         MORVINTA_ERROR_UNKNOWN_PRESET};
    // Neither -1 nor 1000 is a code, and both must give the same fallback text. It is kept as a
    // std::string, so the comparisons below look at the characters and not at the pointers.
    const std::string unknown = morvinta_error_string(-1);
    EXPECT_EQ(morvinta_error_string(1000), unknown);
    std::set<std::string> texts;
    for (int code : codes) {
        const char* text = morvinta_error_string(code);
        // Fatal, because strlen and the insertion into the set below cannot take a null pointer.
        ASSERT_NE(text, nullptr);
        EXPECT_NE(text, unknown) << "code " << code;
        EXPECT_GT(std::strlen(text), 7u) << "code " << code;
        texts.insert(text);
    }
    // The set drops duplicates, so two codes sharing a text would leave fewer than the nine
    // entries of `codes`.
    EXPECT_EQ(texts.size(), sizeof codes / sizeof codes[0]);
}

// The first three calls return nothing to compare, so coming back without a crash is what they
// test. The others answer 0 where there is no filter, format or known layout to report on.
TEST(RefusedCalls, NullsThatAreNotErrors) {
    morvinta_filter_free(nullptr);
    morvinta_settings_default(nullptr);
    morvinta_settings_link_given(nullptr, 1, 0);
    EXPECT_EQ(morvinta_filter_threads(nullptr), 0);
    EXPECT_EQ(morvinta_packed_size(nullptr), 0u);
    EXPECT_EQ(morvinta_layout_planes(static_cast<morvinta_layout>(MORVINTA_NV16 + 1)), 0);
    morvinta_format bad = kFormat;
    // morvinta_filter_new has an error code for a width of 0, but the size function can only
    // answer 0. A caller that sizes its buffers with it should take 0 as a refusal.
    bad.width = 0;
    EXPECT_EQ(morvinta_packed_size(&bad), 0u);
}

}  // namespace
}  // namespace morvinta::capi::tests
