// The API's error codes for the kit's statuses, and the one guard every call
// goes through so that no exception leaves the library.
#ifndef MORVINTA_CAPI_ERRORS_H
#define MORVINTA_CAPI_ERRORS_H

#include "morvinta/kit/stream.h"
#include "morvinta/morvinta.h"

namespace morvinta::capi {

// The planes' null pointers are checked before the stream sees them, so a
// picture the stream refuses has a stride too short for its rows.
int ErrorOf(kit::StreamStatus status);

// Runs `call` and returns its code; an exception (an allocation inside the
// standard library, a thread the system would not start) comes back as
// MORVINTA_ERROR_NO_MEMORY instead of crossing into a C caller.
// Built without exceptions (the WebAssembly module of the browser tuner),
// there is none to catch.
template <typename Call>
int Guarded(Call&& call) noexcept {
#if defined(__cpp_exceptions)
    try {
        return call();
    } catch (...) {
        return MORVINTA_ERROR_NO_MEMORY;
    }
#else
    return call();
#endif
}

}  // namespace morvinta::capi

#endif  // MORVINTA_CAPI_ERRORS_H
