// Sequences of thresholds handed frame after frame, with the link on or
// off, and the thresholds the filter must use for each: the one table that
// the link rule and every host's door are tested against.
#ifndef MORVINTA_SCHEMA_TESTS_LINK_SEQUENCES_H
#define MORVINTA_SCHEMA_TESTS_LINK_SEQUENCES_H

#include <cstdint>

#include "morvinta/schema/threshold_link.h"

namespace morvinta::schema {

// One frame: the pair a host hands over, the link's state at that frame, and the pair the filter
// must use.
struct LinkStep {
    ThresholdPair handed;
    bool linked;
    ThresholdPair used;
};

// Room in each sequence, not its length; a sequence with more steps than this does not compile.
constexpr int32_t kMostLinkSteps = 5;

struct LinkSequence {
    const char* name;
    // Steps past this count are zero-filled, so a loop must stop here or it would hand over
    // thresholds of 0.
    int32_t steps;
    LinkStep step[kMostLinkSteps];
};

// Each sequence starts from a fresh link, so its first step uses what it hands. Where {50, 96} was
// used as {50, 50} and {40, 50} follows, B's 50 differs from the 96 handed before but equals what
// was used, so only A has moved and the result is {40, 40}. Comparing with the handed values alone
// would see both move and keep {40, 50}.
inline constexpr LinkSequence kLinkSequences[] = {
    {"first values are used as handed", 1, {{{70, 96}, true, {70, 96}}}},
    {"a lone A carries B", 2, {{{96, 96}, true, {96, 96}}, {{70, 96}, true, {70, 70}}}},
    {"a lone B carries A", 2, {{{96, 96}, true, {96, 96}}, {{96, 200}, true, {200, 200}}}},
    {"both moved keep their own", 2, {{{96, 96}, true, {96, 96}}, {{40, 120}, true, {40, 120}}}},
    {"unmoved keep what the link made", 3,
     {{{96, 96}, true, {96, 96}}, {{70, 96}, true, {70, 70}}, {{70, 96}, true, {70, 70}}}},
    {"the linked values written back", 3,
     {{{96, 96}, true, {96, 96}}, {{70, 96}, true, {70, 70}}, {{70, 70}, true, {70, 70}}}},
    {"link off after a linked frame uses what is handed", 3,
     {{{96, 96}, true, {96, 96}}, {{70, 96}, true, {70, 70}}, {{70, 96}, false, {70, 96}}}},
    {"link off moves each alone", 2, {{{96, 96}, false, {96, 96}}, {{40, 96}, false, {40, 96}}}},
    {"ticking the link changes neither", 3,
     {{{96, 96}, false, {96, 96}}, {{96, 120}, false, {96, 120}}, {{96, 120}, true, {96, 120}}}},
    {"a move after ticking the link carries", 3,
     {{{96, 120}, false, {96, 120}}, {{96, 120}, true, {96, 120}}, {{96, 50}, true, {50, 50}}}},
    {"written back, then the other moved before the next frame", 3,
     {{{96, 96}, true, {96, 96}}, {{50, 96}, true, {50, 50}}, {{40, 50}, true, {40, 40}}}},
    {"written back every frame", 4,
     {{{96, 96}, true, {96, 96}}, {{50, 96}, true, {50, 50}}, {{50, 50}, true, {50, 50}}, {{50, 30}, true, {30, 30}}}},
    {"B moved after a lone A", 3,
     {{{96, 96}, true, {96, 96}}, {{70, 96}, true, {70, 70}}, {{70, 30}, true, {30, 30}}}},
};

}  // namespace morvinta::schema

#endif  // MORVINTA_SCHEMA_TESTS_LINK_SEQUENCES_H
