// The threshold link, written once: what every host runs, the Windows
// module's setting-changed callback included.
//
// A host hands the filter every value at every frame (or moves one control,
// as the Windows host reports). With the link on, a threshold that moved on
// its own carries the other one with it; when both moved, each keeps its own
// value; when neither moved, both keep what was used last. A threshold has
// moved when it differs both from what was handed last time and from what
// was used last time. So a host need not write the linked values back, and
// one that does (a control that follows what was used) gets the same
// result: the value it wrote back is what was used, which is no move, even
// when the user moves the other threshold before the next frame.
//
// With the link off, the thresholds are used exactly as handed. That answers
// "the link turned off after a linked frame": after a linked frame handed
// (70, 96) and used (70, 70), handing (70, 96) with the link off filters with
// (70, 96), the values the host shows.
//
// The first values handed to a fresh link are used as they are (link on or
// off): a host that restores saved values filters with what was saved.
#ifndef MORVINTA_SCHEMA_THRESHOLD_LINK_H
#define MORVINTA_SCHEMA_THRESHOLD_LINK_H

#include <cstdint>

namespace morvinta::schema {

struct ThresholdPair {
    int32_t a;
    int32_t b;
};

constexpr bool operator==(ThresholdPair x, ThresholdPair y) { return x.a == y.a && x.b == y.b; }
constexpr bool operator!=(ThresholdPair x, ThresholdPair y) { return !(x == y); }

enum class ThresholdMove : int32_t {
    None = 0,
    A = 1,     // threshold A moved on its own
    B = 2,     // threshold B moved on its own
    Both = 3,
};

// Which thresholds differ between two pairs.
constexpr ThresholdMove MoveBetween(ThresholdPair before, ThresholdPair now) {
    const bool movedA = before.a != now.a;
    const bool movedB = before.b != now.b;
    if (movedA && movedB) return ThresholdMove::Both;
    if (movedA) return ThresholdMove::A;
    if (movedB) return ThresholdMove::B;
    return ThresholdMove::None;
}

// Which thresholds a user gave, as a command line or a call's keywords do.
constexpr ThresholdMove MoveOfGiven(bool givenA, bool givenB) {
    if (givenA == givenB) return givenA ? ThresholdMove::Both : ThresholdMove::None;
    return givenA ? ThresholdMove::A : ThresholdMove::B;
}

// One move: with the link on, a lone moved threshold's value goes to the
// other; anything else leaves the pair as it is.
constexpr ThresholdPair ApplyMove(ThresholdPair values, ThresholdMove move, bool linked) {
    if (!linked) return values;
    if (move == ThresholdMove::A) return ThresholdPair{values.a, values.a};
    if (move == ThresholdMove::B) return ThresholdPair{values.b, values.b};
    return values;
}

// What a link remembers between frames. A zero-initialised record is a fresh
// link.
struct ThresholdLink {
    bool primed;           // false until the first values are handed
    ThresholdPair handed;  // as handed last time
    ThresholdPair used;    // as used last time
};

// The thresholds to use for what is handed now; updates the link.
ThresholdPair NextThresholds(ThresholdLink& link, ThresholdPair handed, bool linked);

// The same, without a record: from what was handed and used last.
constexpr ThresholdPair LinkedThresholds(bool primed, ThresholdPair handedLast, ThresholdPair usedLast,
                                         ThresholdPair handedNow, bool linked) {
    if (!primed || !linked) return handedNow;
    const bool movedA = handedNow.a != handedLast.a && handedNow.a != usedLast.a;
    const bool movedB = handedNow.b != handedLast.b && handedNow.b != usedLast.b;
    const ThresholdMove move = movedA ? (movedB ? ThresholdMove::Both : ThresholdMove::A)
                                      : (movedB ? ThresholdMove::B : ThresholdMove::None);
    if (move == ThresholdMove::None) return usedLast;
    return ApplyMove(handedNow, move, true);
}

}  // namespace morvinta::schema

#endif  // MORVINTA_SCHEMA_THRESHOLD_LINK_H
