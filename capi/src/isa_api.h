// The API's instruction sets and the engine's kernel levels, each way.
#ifndef MORVINTA_CAPI_ISA_API_H
#define MORVINTA_CAPI_ISA_API_H

#include "morvinta/kernel_levels.h"

namespace morvinta::capi {

// The level of a morvinta_instruction_set other than MORVINTA_ISA_BEST, when
// this build has it and this CPU runs it; else null.
const engine::KernelLevel* LevelOfInstructionSet(int instructionSet);

// The morvinta_instruction_set of a level.
int InstructionSetOfLevel(const engine::KernelLevel& level);

}  // namespace morvinta::capi

#endif  // MORVINTA_CAPI_ISA_API_H
