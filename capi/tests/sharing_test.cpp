// Filters for hosts that filter several pictures at once: a pool shared by
// filters on several threads, clones of a filter, and the instruction set as
// an option; every one gives the bytes a lone filter gives.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "morvinta/morvinta.h"
#include "test_picture.h"

namespace morvinta::capi::tests {
namespace {

const morvinta_format kFormat = Format(MORVINTA_YUV420, 320, 180, 8);

std::vector<unsigned char> Expected(const std::vector<unsigned char>& samples, const morvinta_settings& settings) {
    std::vector<unsigned char> out(samples.size());
    EXPECT_EQ(morvinta_filter_packed(&kFormat, &settings, samples.data(), out.data(), WithThreads(1)), MORVINTA_OK);
    return out;
}

// Filters `frames` pictures on `filter` and says whether each equals `expected`.
bool FiltersAlike(morvinta_filter* filter, const morvinta_settings& settings, const std::vector<unsigned char>& samples,
                  const std::vector<unsigned char>& expected, int frames) {
    TestPicture in(kFormat, Rows::Padded);
    TestPicture out(kFormat, Rows::Padded);
    in.Fill(samples);
    bool same = true;
    for (int frame = 0; frame < frames; ++frame) {
        same = same &&
               morvinta_filter_process(filter, &settings, in.In(), in.strides, out.planes, out.strides) == MORVINTA_OK;
        same = same && out.Packed() == expected;
    }
    return same;
}

// Four filters on four threads at once, all on one pool of three threads,
// which the caller gives up before the filters are done with it
// (ThreadSanitizer watches this one).
TEST(Sharing, FiltersOnOnePoolFromSeveralThreads) {
    const std::vector<unsigned char> samples = EdgySamples(kFormat, 5);
    const morvinta_settings settings = DefaultSettings();
    const std::vector<unsigned char> expected = Expected(samples, settings);
    morvinta_pool* pool = nullptr;
    ASSERT_EQ(morvinta_pool_new(&pool, 3), MORVINTA_OK);
    EXPECT_GE(morvinta_pool_threads(pool), 1);
    morvinta_filter_options options = Threads(0);
    options.pool = pool;
    std::vector<morvinta_filter*> filters(4, nullptr);
    for (morvinta_filter*& filter : filters) {
        ASSERT_EQ(morvinta_filter_new(&filter, &kFormat, &options), MORVINTA_OK);
        EXPECT_EQ(morvinta_filter_threads(filter), morvinta_pool_threads(pool));
    }
    morvinta_pool_free(pool);
    std::vector<int> alike(filters.size(), 0);
    std::vector<std::thread> callers;
    for (size_t i = 0; i < filters.size(); ++i) {
        callers.emplace_back([&, i] { alike[i] = FiltersAlike(filters[i], settings, samples, expected, 6) ? 1 : 0; });
    }
    for (std::thread& caller : callers) caller.join();
    for (size_t i = 0; i < filters.size(); ++i) {
        EXPECT_EQ(alike[i], 1) << "filter " << i;
        morvinta_filter_free(filters[i]);
    }
}

// A clone filters as its original, at the same time on another thread, and
// starts from the original's link.
TEST(Sharing, ClonesFilterAsTheirOriginalAndKeepItsLink) {
    const std::vector<unsigned char> samples = EdgySamples(kFormat, 8);
    morvinta_filter* original = nullptr;
    ASSERT_EQ(morvinta_filter_new(&original, &kFormat, WithThreads(2)), MORVINTA_OK);
    TestPicture in(kFormat, Rows::Packed);
    TestPicture out(kFormat, Rows::Packed);
    in.Fill(samples);
    morvinta_settings settings = DefaultSettings();
    ASSERT_EQ(morvinta_filter_process(original, &settings, in.In(), in.strides, out.planes, out.strides), MORVINTA_OK);
    settings.threshold_a = 50;  // alone: the link makes it (50, 50)
    ASSERT_EQ(morvinta_filter_process(original, &settings, in.In(), in.strides, out.planes, out.strides), MORVINTA_OK);
    std::vector<morvinta_filter*> clones(3, nullptr);
    for (morvinta_filter*& clone : clones) {
        ASSERT_EQ(morvinta_filter_clone(&clone, original), MORVINTA_OK);
        EXPECT_EQ(morvinta_filter_threads(clone), morvinta_filter_threads(original));
        EXPECT_EQ(morvinta_filter_instruction_set(clone), morvinta_filter_instruction_set(original));
        morvinta_settings used = DefaultSettings();
        ASSERT_EQ(morvinta_filter_settings(clone, &used), MORVINTA_OK);
        EXPECT_EQ(used.threshold_b, 50);
    }
    morvinta_filter_free(original);
    // Handed (50, 96) again: nothing moved, so (50, 50) on every clone.
    morvinta_settings linked = settings;
    linked.threshold_b = 50;
    linked.link_thresholds = 0;
    const std::vector<unsigned char> expected = Expected(samples, linked);
    std::vector<int> alike(clones.size(), 0);
    std::vector<std::thread> callers;
    for (size_t i = 0; i < clones.size(); ++i) {
        callers.emplace_back([&, i] { alike[i] = FiltersAlike(clones[i], settings, samples, expected, 3) ? 1 : 0; });
    }
    for (std::thread& caller : callers) caller.join();
    for (size_t i = 0; i < clones.size(); ++i) {
        EXPECT_EQ(alike[i], 1) << "clone " << i;
        morvinta_filter_free(clones[i]);
    }
    morvinta_filter* clone = nullptr;
    EXPECT_EQ(morvinta_filter_clone(&clone, nullptr), MORVINTA_ERROR_NULL_POINTER);
    EXPECT_EQ(morvinta_pool_new(nullptr, 1), MORVINTA_ERROR_NULL_POINTER);
    morvinta_pool* pool = nullptr;
    EXPECT_EQ(morvinta_pool_new(&pool, 257), MORVINTA_ERROR_BAD_THREADS);
    EXPECT_EQ(pool, nullptr);
}

// Every instruction set this CPU runs gives the best one's bytes; one it
// does not run is refused.
TEST(Sharing, EveryInstructionSetGivesTheSameBytes) {
    const std::vector<unsigned char> samples = EdgySamples(kFormat, 2);
    morvinta_settings settings = DefaultSettings();
    settings.passes = 3;
    const std::vector<unsigned char> expected = Expected(samples, settings);
    int ran = 0;
    EXPECT_STREQ(morvinta_instruction_set_name(MORVINTA_ISA_BEST), "best");
    EXPECT_STREQ(morvinta_instruction_set_name(MORVINTA_ISA_SCALAR), "scalar");
    EXPECT_EQ(morvinta_instruction_set_runs(MORVINTA_ISA_SCALAR), 1);
    for (int isa = MORVINTA_ISA_SCALAR; isa <= MORVINTA_ISA_SIMD128 + 1; ++isa) {
        const char* name = morvinta_instruction_set_name(isa);
        SCOPED_TRACE(name != nullptr ? name : "none");
        morvinta_filter_options options = Threads(2);
        options.instruction_set = isa;
        morvinta_filter* filter = nullptr;
        if (!morvinta_instruction_set_runs(isa)) {
            morvinta_filter* untouched = reinterpret_cast<morvinta_filter*>(&options);
            filter = untouched;
            EXPECT_EQ(morvinta_filter_new(&filter, &kFormat, &options), MORVINTA_ERROR_BAD_INSTRUCTION_SET);
            EXPECT_EQ(filter, untouched);
            continue;
        }
        ASSERT_EQ(morvinta_filter_new(&filter, &kFormat, &options), MORVINTA_OK);
        EXPECT_EQ(morvinta_filter_instruction_set(filter), isa);
        EXPECT_TRUE(FiltersAlike(filter, settings, samples, expected, 1));
        morvinta_filter_free(filter);
        ++ran;
    }
    EXPECT_EQ(morvinta_instruction_set_name(MORVINTA_ISA_SIMD128 + 1), nullptr);
    EXPECT_GE(ran, 1);
    morvinta_filter* best = nullptr;
    ASSERT_EQ(morvinta_filter_new(&best, &kFormat, nullptr), MORVINTA_OK);
    EXPECT_EQ(morvinta_instruction_set_runs(morvinta_filter_instruction_set(best)), 1);
    morvinta_filter_free(best);
}

}  // namespace
}  // namespace morvinta::capi::tests
