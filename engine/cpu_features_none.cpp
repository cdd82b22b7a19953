// Processors without run-time kernel levels: whatever such a build holds, its
// compiler flags already guarantee.
#include "morvinta/kernel_levels.h"

namespace morvinta::engine {

uint32_t QueryCpuFeatures() { return 0; }

}  // namespace morvinta::engine
