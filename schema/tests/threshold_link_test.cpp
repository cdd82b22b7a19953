// The threshold link's one table of sequences: what each host hands frame
// after frame, with the link on or off, and what the filter must use. Hosts'
// own tests run the same sequences through their doors (link_sequences.h).
#include <gtest/gtest.h>

#include "link_sequences.h"
#include "morvinta/schema/threshold_link.h"

namespace morvinta::schema {
namespace {

TEST(ThresholdLink, EverySequenceGivesTheUsedValues) {
    for (const LinkSequence& sequence : kLinkSequences) {
        ThresholdLink link{};
        for (int32_t step = 0; step < sequence.steps; ++step) {
            const LinkStep& s = sequence.step[step];
            const ThresholdPair used = NextThresholds(link, s.handed, s.linked);
            EXPECT_EQ(used.a, s.used.a) << sequence.name << ", step " << step;
            EXPECT_EQ(used.b, s.used.b) << sequence.name << ", step " << step;
        }
    }
}

TEST(ThresholdLink, OneMoveFollowsTheHostsSliders) {
    struct Case {
        ThresholdPair values;
        ThresholdMove move;
        bool linked;
        ThresholdPair expected;
    };
    const Case cases[] = {
        {{40, 96}, ThresholdMove::A, true, {40, 40}},     {{96, 200}, ThresholdMove::B, true, {200, 200}},
        {{96, 120}, ThresholdMove::None, true, {96, 120}}, {{40, 96}, ThresholdMove::A, false, {40, 96}},
        {{40, 96}, ThresholdMove::Both, true, {40, 96}},
    };
    for (const Case& c : cases) {
        const ThresholdPair got = ApplyMove(c.values, c.move, c.linked);
        EXPECT_TRUE(got == c.expected) << c.values.a << "," << c.values.b << " move " << static_cast<int>(c.move)
                                       << " linked " << c.linked << " gave " << got.a << "," << got.b;
    }
    EXPECT_EQ(MoveOfGiven(true, false), ThresholdMove::A);
    EXPECT_EQ(MoveOfGiven(false, true), ThresholdMove::B);
    EXPECT_EQ(MoveOfGiven(true, true), ThresholdMove::Both);
    EXPECT_EQ(MoveOfGiven(false, false), ThresholdMove::None);
}

}  // namespace
}  // namespace morvinta::schema
