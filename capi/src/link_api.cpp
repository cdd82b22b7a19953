// The link object: the settings' one threshold rule with its memory, for
// hosts that want the values to use before they filter.
#include "link_api.h"

#include <new>

#include "errors.h"
#include "morvinta/morvinta.h"

struct morvinta_link {
    morvinta::schema::ThresholdLink state{};
};

namespace morvinta::capi {

// Replaces just the two thresholds and passes the other settings on. The rule is called with the
// link switched off as well, so that its memory takes in those calls too.
Values NextValues(schema::ThresholdLink& link, const Values& handed) {
    using Id = schema::SettingId;
    constexpr int32_t a = static_cast<int32_t>(Id::ThresholdA), b = static_cast<int32_t>(Id::ThresholdB);
    const bool linked = handed.of[static_cast<int32_t>(Id::LinkThresholds)] != 0;
    const schema::ThresholdPair used = schema::NextThresholds(link, {handed.of[a], handed.of[b]}, linked);
    Values out = handed;
    out.of[a] = used.a;
    out.of[b] = used.b;
    return out;
}

}  // namespace morvinta::capi

namespace capi = morvinta::capi;

extern "C" {

int morvinta_link_new(morvinta_link** link) {
    if (link == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    // `*link` is written only after this succeeds, so a failed call leaves the caller's pointer
    // alone.
    morvinta_link* made = new (std::nothrow) morvinta_link;
    if (made == nullptr) return MORVINTA_ERROR_NO_MEMORY;
    *link = made;
    return MORVINTA_OK;
}

// The caller sets the version of `used` too, since it decides which fields are written. The link
// moves on only after all checks pass. Both records may be the same one, because the values are
// read out before any are written.
int morvinta_link_next(morvinta_link* link, const morvinta_settings* handed, morvinta_settings* used) {
    if (link == nullptr || handed == nullptr || used == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    if (!capi::KnownVersion(handed->version) || !capi::KnownVersion(used->version)) {
        return MORVINTA_ERROR_BAD_VERSION;
    }
    const capi::Values values = capi::ReadValues(*handed);
    if (capi::FirstOutOfRange(values) >= 0) return MORVINTA_ERROR_BAD_SETTING;
    capi::WriteValues(capi::NextValues(link->state, values), *used);
    return MORVINTA_OK;
}

// The next call is then treated as the first.
void morvinta_link_reset(morvinta_link* link) {
    if (link != nullptr) link->state = morvinta::schema::ThresholdLink{};
}

void morvinta_link_free(morvinta_link* link) { delete link; }

}  // extern "C"
