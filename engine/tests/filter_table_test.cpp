// What a host reads from the descriptor, and the threshold link.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <memory>
#include <string>

#include "morvinta/engine.h"
#include "morvinta/filter_table.h"
#include "testhost.h"

namespace {

using namespace morvinta::host::SliderIndex;
using namespace morvinta::host::CheckIndex;

// Decodes a CP932 label to UTF-8 so it can be compared with the literals in this file. The checks
// are non-fatal: a byte sequence that is not valid CP932 fails the test, yet the part converted
// before it is still returned.
std::string FromCp932(const char* text) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv lacks CP932";
    // A CP932 character of one or two bytes becomes at most three bytes of UTF-8, so this size
    // cannot run short. The five bytes of "閾値A" get a 24-byte buffer.
    std::string in(text), out(4 * in.size() + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t srcLeft = in.size(), dstLeft = out.size();
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    EXPECT_NE(done, static_cast<size_t>(-1)) << "not valid CP932";
    // iconv lowers dstLeft by what it writes. "閾値A" takes 7 of its 24 bytes and leaves 17, so the
    // string shrinks to 7 and loses the zero filling.
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(FilterTable, IsTheSameConstantRecordOnEveryCall) {
    const FilterDescriptor* first = GetFilterTable();
    // Compares addresses, so a second record with equal contents would fail here.
    EXPECT_EQ(GetFilterTable(), first);
    EXPECT_EQ(first->flags, 0x00040000);
    EXPECT_STREQ(first->name, "Morvinta");
    EXPECT_STREQ(first->information, "Morvinta version 2.0.0 by the Morvinta developers");
    EXPECT_EQ(first->processFrame, &ProcessFrame);
    EXPECT_EQ(first->onSettingChanged, &OnSettingChanged);
    EXPECT_EQ(first->sliderValues, nullptr);
    EXPECT_EQ(first->checkValues, nullptr);
    EXPECT_EQ(first->services, nullptr);
}

TEST(FilterTable, EmptySlotsHoldZero) {
    const FilterDescriptor* d = GetFilterTable();
    const ReservedWord* reserved[] = {&d->reserved1[0], &d->reserved1[1], &d->reserved13[0], &d->reserved13[1],
                                      &d->reserved16,   &d->reserved19[0], &d->reserved19[1], &d->reserved22[0],
                                      &d->reserved22[1]};
    for (const ReservedWord* word : reserved) EXPECT_EQ(*word, 0u);
    for (ReservedWord word : d->reserved25) EXPECT_EQ(word, 0u);
}

TEST(FilterTable, SettingsMatchTheSettingsTable) {
    struct Setting {
        const char* label;
        int32_t defaultValue, minimum, maximum;
    };
    const Setting sliders[] = {{"閾値A", 96, 0, 256},
                               {"閾値B", 96, 0, 256},
                               {"角度マスク", 8, 0, 45},
                               {"ぼかし強さ", 128, 0, 256},
                               {"実行回数", 1, 1, 8}};
    const Setting checks[] = {{"エッジ部分確認", 0, 0, 1}, {"閾値AとBを同期", 1, 0, 1}};
    const FilterDescriptor* d = GetFilterTable();
    // The counts are fatal checks because the loops below use them to index the local arrays; a
    // sixth slider would read past the end of sliders.
    ASSERT_EQ(d->sliderCount, 5);
    ASSERT_EQ(d->checkCount, 2);
    for (int32_t i = 0; i < d->sliderCount; ++i) {
        EXPECT_EQ(FromCp932(d->sliderLabels[i]), sliders[i].label) << "slider " << i;
        EXPECT_EQ(d->sliderDefaults[i], sliders[i].defaultValue) << "slider " << i;
        EXPECT_EQ(d->sliderMinimums[i], sliders[i].minimum) << "slider " << i;
        EXPECT_EQ(d->sliderMaximums[i], sliders[i].maximum) << "slider " << i;
    }
    for (int32_t i = 0; i < d->checkCount; ++i) {
        EXPECT_EQ(FromCp932(d->checkLabels[i]), checks[i].label) << "checkbox " << i;
        EXPECT_EQ(d->checkDefaults[i], checks[i].defaultValue) << "checkbox " << i;
    }
    EXPECT_EQ(FromCp932(d->name), "Morvinta");
}

TEST(ThresholdLink, CopiesAMovedThresholdOnlyWhileTicked) {
    struct Case {
        const char* what;
        bool linked;
        int32_t status;
        int32_t a, b;            // values before the callback
        int32_t wantA, wantB;
        int32_t wantRefreshes;
    };
    // The low part of a slider's status is its index, so 0x10001 is threshold B. The whole word
    // has to match: 0x30000 contains the slider bit but must change nothing. Ticking the link,
    // 0x20001, does not pull differing thresholds together either.
    const Case cases[] = {
        {"A moved to 40", true, 0x10000, 40, 96, 40, 40, 1},
        {"B moved to 200", true, 0x10001, 96, 200, 200, 200, 1},
        {"link ticked while apart", true, 0x20001, 96, 120, 96, 120, 0},
        {"unlinked A moved", false, 0x10000, 40, 96, 40, 96, 0},
        {"unlinked B moved", false, 0x10001, 96, 7, 96, 7, 0},
        {"another slider moved", true, 0x10002, 10, 20, 10, 20, 0},
        {"slider bit with other bits", true, 0x30000, 10, 20, 10, 20, 0},
        {"status 0", true, 0, 10, 20, 10, 20, 0},
        {"status 1", true, 1, 10, 20, 10, 20, 0},
        {"status -1", true, -1, 10, 20, 10, 20, 0},
    };
    for (const Case& c : cases) {
        // A new host per case keeps the refresh count and the settings of one case out of the
        // next.
        auto host = std::make_unique<TestHost>();
        InitTestHost(*host, *GetFilterTable(), 0);
        host->kit.checkValues[LinkThresholds] = c.linked ? 1 : 0;
        host->kit.sliderValues[ThresholdA] = c.a;
        host->kit.sliderValues[ThresholdB] = c.b;
        // The callback returns 1 for ignored statuses too, not just when it copies a value.
        EXPECT_EQ(GetFilterTable()->onSettingChanged(&host->kit.filter, c.status), 1) << c.what;
        EXPECT_EQ(host->kit.sliderValues[ThresholdA], c.wantA) << c.what;
        EXPECT_EQ(host->kit.sliderValues[ThresholdB], c.wantB) << c.what;
        EXPECT_EQ(host->kit.refreshCount, c.wantRefreshes) << c.what;
        // Neither of these was set above, so they must still hold the table's defaults, 8 and 0,
        // after the callback.
        EXPECT_EQ(host->kit.sliderValues[AngleMask], 8) << c.what;
        EXPECT_EQ(host->kit.checkValues[ShowEdges], 0) << c.what;
    }
}

// Starts outside the slider's range of 0 to 256, so a refresh that never happens cannot look like
// a recorded threshold.
int32_t valueAtRefresh = -1;

int32_t MORVINTA_CDECL RecordThresholdB(FilterDescriptor* handle) {
    valueAtRefresh = handle->sliderValues[ThresholdB];
    return 1;
}

// Only A is set to 17, so the recorder can see 17 in B only if the copy was made before the
// refresh. The test relies on the link being ticked by default.
TEST(ThresholdLink, RefreshComesAfterTheWrite) {
    auto host = std::make_unique<TestHost>();
    InitTestHost(*host, *GetFilterTable(), 0);
    host->kit.services.refreshWindow = RecordThresholdB;
    host->kit.sliderValues[ThresholdA] = 17;
    OnSettingChanged(&host->kit.filter, 0x10000);
    EXPECT_EQ(valueAtRefresh, 17);
}

}  // namespace
