// What the level tables are made of, for the tests.
#ifndef MORVINTA_KIT_CONVERT_LEVELS_H
#define MORVINTA_KIT_CONVERT_LEVELS_H

#include "morvinta/kernel_levels.h"
#include "morvinta/kit/convert_kernels.h"

namespace morvinta::kit {

// Every vector kernel of `level` over the scalar table, including those that
// ConversionKernelsAt leaves out because they are slower than the scalar
// ones; the scalar table for levels without vector kernels.
const ConversionKernels& EveryConversionKernelAt(const engine::KernelLevel& level);

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_CONVERT_LEVELS_H
