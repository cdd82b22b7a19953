/*
 * Works out the thresholds from the link's record before overwriting it, then stores both pairs,
 * linked or not, for the next call.
 */
#include "morvinta/schema/threshold_link.h"

namespace morvinta::schema {

ThresholdPair NextThresholds(ThresholdLink& link, ThresholdPair handed, bool linked) {
    const ThresholdPair used = LinkedThresholds(link.primed, link.handed, link.used, handed, linked);
    link.primed = true;
    link.handed = handed;
    link.used = used;
    return used;
}

}  // namespace morvinta::schema
