#include "morvinta/morvinta.h"
#include "morvinta/version.h"

// The header states the version it was written for; the project's version is
// the one truth, so they must not drift apart.
static_assert(MORVINTA_VERSION_MAJOR == MORVINTA_PROJECT_VERSION_MAJOR &&
                  MORVINTA_VERSION_MINOR == MORVINTA_PROJECT_VERSION_MINOR &&
                  MORVINTA_VERSION_PATCH == MORVINTA_PROJECT_VERSION_PATCH,
              "capi/include/morvinta/morvinta.h states another version than the project's");

extern "C" const char* morvinta_version(void) { return MORVINTA_VERSION; }
