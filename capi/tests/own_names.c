/* Names an embedder may well have of its own, which the filter's engine and
   host records also use inside the library. Linked into the static test
   program, they clash unless the static library keeps its names to itself. */
#include <stdint.h>

const int32_t AngleTable[46] = {1};
int ProcessFrame(void) { return AngleTable[0]; }
int GetFilterTable(void) { return 2; }
int OnSettingChanged(void) { return 3; }
int SmoothBand(void) { return 4; }
