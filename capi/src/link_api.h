// The threshold link as the filter and the link object both run it: the
// settings' rule, remembered from call to call.
#ifndef MORVINTA_CAPI_LINK_API_H
#define MORVINTA_CAPI_LINK_API_H

#include "morvinta/schema/threshold_link.h"
#include "records.h"

namespace morvinta::capi {

// `handed` (in range) with the thresholds the rule gives after `link`'s past
// calls; `link` then remembers this call.
Values NextValues(schema::ThresholdLink& link, const Values& handed);

}  // namespace morvinta::capi

#endif  // MORVINTA_CAPI_LINK_API_H
