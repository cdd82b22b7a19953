// The C++ wrapper: settings by key, a filter, a link and a pool that free
// themselves, and the same bytes as the C calls.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "morvinta/morvinta.hpp"
#include "test_picture.h"

namespace morvinta::capi::tests {
namespace {

// Checks the C++ wrapper in two steps. The first test reads and writes one Settings object by key,
// by id and through its record, and looks at how refused values are reported. The second computes
// expected bytes with the C call, then drives a pooled Filter, its clone and a bare Link through a
// threshold change. The order of the process calls matters there, because the result of linked
// thresholds depends on the settings handed over before.
TEST(Wrapper, SettingsByKeyAreTheRecordsFields) {
    Settings settings;
    EXPECT_EQ(settings.get("threshold-a"), 96);
    EXPECT_TRUE(settings.set("threshold_b", 40));
    EXPECT_TRUE(settings.set(std::string("passes"), 3));
    EXPECT_EQ(settings.record().threshold_b, 40);
    EXPECT_EQ(settings.get(MORVINTA_SETTING_PASSES), 3);
    // A refused set leaves the field as it was, so the next read must still give 3 and not 9 or a
    // clamped value.
    const Status refused = settings.set("passes", 9);
    EXPECT_EQ(refused.code(), MORVINTA_ERROR_BAD_SETTING);
    EXPECT_EQ(settings.get("passes"), 3);
    EXPECT_EQ(settings.set("no-such-setting", 1).code(), MORVINTA_ERROR_BAD_SETTING);
    EXPECT_EQ(settings.get("no-such-setting", 7), 7);
    // Writing through record() bypasses the range check in set(), so the bad value stays until
    // problem() or check() looks at it.
    settings.record().strength = 300;
    EXPECT_EQ(settings.problem(), "strength is 300: it takes 0 to 256");
    EXPECT_FALSE(settings.check());
    EXPECT_TRUE(settings.preset("lines"));
    EXPECT_EQ(settings.matchingPreset(), 2);
    for (int i = 0; i < SettingInfo::count(); ++i) {
        const SettingInfo info(i);
        ASSERT_TRUE(info);
        // A fresh Settings is built each time, since the one above no longer holds its defaults.
        EXPECT_EQ(Settings().get(info.key()), info.defaultValue());
        EXPECT_EQ(info.isSwitch(), i == MORVINTA_SETTING_SHOW_EDGES || i == MORVINTA_SETTING_LINK_THRESHOLDS);
    }
    EXPECT_FALSE(SettingInfo(SettingInfo::count()));
}

TEST(Wrapper, FilterLinkAndPoolGiveTheCCallsBytes) {
    const morvinta::Format format = morvinta::Format(MORVINTA_YUV420, 96, 54).bitDepth(10).fullRange();
    EXPECT_EQ(format.problem(), nullptr);
    const std::vector<unsigned char> samples = EdgySamples(format.record(), 4);
    Settings handed;
    handed.set("threshold-a", 48);  // alone, after (96, 96): the link makes it (48, 48)
    // The reference spells out the outcome of the link, (48, 48), and switches linking off, so the
    // single C call needs no earlier frame.
    Settings linked = handed;
    linked.set("threshold-b", 48);
    linked.set("link-thresholds", 0);
    std::vector<unsigned char> expected(samples.size());
    ASSERT_EQ(morvinta_filter_packed(&format.record(), &linked.record(), samples.data(), expected.data(), nullptr),
              MORVINTA_OK);

    // Declared before the filter that borrows it, so it is destroyed after that filter.
    Pool pool(2);
    ASSERT_TRUE(pool);
    Filter filter(format, Options().pool(pool).instructionSet(MORVINTA_ISA_SCALAR));
    ASSERT_TRUE(filter) << filter.status().message();
    EXPECT_EQ(filter.instructionSet(), MORVINTA_ISA_SCALAR);
    TestPicture in(format.record(), Rows::Padded);
    TestPicture out(format.record(), Rows::Padded);
    in.Fill(samples);
    const Planes inPlanes{in.planes[0], in.planes[1], in.planes[2], nullptr};
    const OutPlanes outPlanes{out.planes[0], out.planes[1], out.planes[2], nullptr};
    const Strides inStrides{in.strides[0], in.strides[1], in.strides[2], 0};
    const Strides outStrides{out.strides[0], out.strides[1], out.strides[2], 0};
    // Gives the link its starting point of (96, 96). The next call then shows threshold-a alone
    // moving to 48, and its output replaces this one.
    ASSERT_TRUE(filter.process(Settings(), inPlanes, inStrides, outPlanes, outStrides));
    ASSERT_TRUE(filter.process(handed, inPlanes, inStrides, outPlanes, outStrides));
    EXPECT_EQ(out.Packed(), expected);
    // The settings handed over still hold their own threshold-b; used() reports the value after
    // linking.
    EXPECT_EQ(filter.used().get("threshold-b"), 48);

    // A clone, moved about, goes on from the link as it stands.
    Filter clone = filter.clone();
    ASSERT_TRUE(clone);
    Filter moved = std::move(clone);
    EXPECT_FALSE(clone);
    ASSERT_TRUE(moved.process(handed, inPlanes, inStrides, outPlanes, outStrides));
    EXPECT_EQ(out.Packed(), expected);

    // The link alone gives what the filter used.
    Link link;
    Settings used;
    ASSERT_TRUE(link.next(Settings(), used));
    ASSERT_TRUE(link.next(handed, used));
    EXPECT_EQ(used.get("threshold-a"), 48);
    EXPECT_EQ(used.get("threshold-b"), 48);

    const Reach reach = ReachOf(format, handed);
    EXPECT_TRUE(reach.status);
    EXPECT_EQ(reach.columns, 2);

    // A width of 0 fails at construction, and the reason is kept in status() for the caller to
    // read.
    const Filter refused(morvinta::Format(MORVINTA_YUV420, 0, 10));
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.status().code(), MORVINTA_ERROR_BAD_FORMAT);
    EXPECT_STREQ(morvinta::Format(MORVINTA_YUV420, 0, 10).problem(), "width: must be at least 1");
}

}  // namespace
}  // namespace morvinta::capi::tests
