#include "morvinta/morvinta.h"
#include "morvinta/version.h"

// The header states the version it was written for; the project's version is
// the one truth, so they must not drift apart. The API's major is the
// SONAME's, which follows the project's major.
static_assert(MORVINTA_VERSION_MAJOR == MORVINTA_PROJECT_VERSION_MAJOR &&
                  MORVINTA_VERSION_MINOR == MORVINTA_PROJECT_VERSION_MINOR &&
                  MORVINTA_VERSION_PATCH == MORVINTA_PROJECT_VERSION_PATCH,
              "capi/include/morvinta/morvinta.h states another version than the project's");
static_assert(MORVINTA_API_VERSION_MAJOR == MORVINTA_PROJECT_VERSION_MAJOR,
              "the API's major version is the library's SONAME, the project's major");

extern "C" const char* morvinta_version(void) { return MORVINTA_VERSION; }

extern "C" unsigned morvinta_api_version(void) { return MORVINTA_API_VERSION; }
