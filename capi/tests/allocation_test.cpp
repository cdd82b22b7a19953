// Allocation failures at every point of making a filter and filtering in
// place: each call either succeeds with the right picture or says
// MORVINTA_ERROR_NO_MEMORY and writes nothing, and nothing leaks or hangs.
#include <gtest/gtest.h>

#include <vector>

#include "failing_new.h"
#include "morvinta/morvinta.h"
#include "test_picture.h"

namespace morvinta::capi::tests {
namespace {

TEST(Allocation, EveryFailureIsReportedOrSurvived) {
    const morvinta_format format = Format(MORVINTA_NV12, 96, 64, 10, 0, 6);
    const std::vector<unsigned char> samples = EdgySamples(format, 9);
    const morvinta_settings settings = DefaultSettings();
    std::vector<unsigned char> expected(samples.size());
    ASSERT_EQ(morvinta_filter_packed(&format, &settings, samples.data(), expected.data(), WithThreads(1)), MORVINTA_OK);

    int refusedNew = 0, refusedProcess = 0;
    bool clean = false;
    for (long allowed = 0; !clean && allowed < 1000; ++allowed) {
        SCOPED_TRACE("allocation " + std::to_string(allowed) + " fails");
        TestPicture picture(format, Rows::Padded);
        picture.Fill(samples);
        morvinta_filter* filter = nullptr;
        FailAllocationAfter(allowed);
        const int made = morvinta_filter_new(&filter, &format, WithThreads(3));
        int filtered = MORVINTA_OK;
        if (made == MORVINTA_OK) {
            // In place, so that the input's copy is allocated too.
            filtered = morvinta_filter_process(filter, &settings, picture.In(), picture.strides, picture.planes,
                                               picture.strides);
        }
        clean = !StopFailingAllocations();
        if (made != MORVINTA_OK) {
            EXPECT_EQ(made, MORVINTA_ERROR_NO_MEMORY);
            EXPECT_EQ(filter, nullptr);
            ++refusedNew;
        } else if (filtered != MORVINTA_OK) {
            EXPECT_EQ(filtered, MORVINTA_ERROR_NO_MEMORY);
            EXPECT_EQ(picture.Packed(), samples);
            ++refusedProcess;
        } else {
            EXPECT_EQ(picture.Packed(), expected);
        }
        morvinta_filter_free(filter);
    }
    EXPECT_TRUE(clean) << "still failing after 1000 allocations";
    EXPECT_GT(refusedNew, 0);
    EXPECT_GT(refusedProcess, 0);
}

}  // namespace
}  // namespace morvinta::capi::tests
