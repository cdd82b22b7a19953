// Instruction sets: the engine's registry of kernel levels, numbered as the
// header numbers them (the level's id plus one; 0 is the best one).
#include "isa_api.h"

#include "morvinta/morvinta.h"

namespace morvinta::capi {
namespace {

// LevelInBuild and InstructionSetOfLevel convert by subtracting or adding one, which holds only
// while these numbers match. The last condition stops the build when the registry gains a level
// that the header does not number.
static_assert(MORVINTA_ISA_SCALAR == static_cast<int>(engine::LevelId::Scalar) + 1 &&
                  MORVINTA_ISA_SSE2 == static_cast<int>(engine::LevelId::Sse2) + 1 &&
                  MORVINTA_ISA_AVX2 == static_cast<int>(engine::LevelId::Avx2) + 1 &&
                  MORVINTA_ISA_SIMD128 == static_cast<int>(engine::LevelId::Simd128) + 1 &&
                  MORVINTA_ISA_SIMD128 == engine::kLevelIdCount,
              "the header names every level of the registry, by its id plus one");

// MORVINTA_ISA_BEST is 0 and gives null too, as it names no single level; callers that accept it
// handle it first. The range is checked before the cast to an id.
const engine::KernelLevel* LevelInBuild(int instructionSet) {
    if (instructionSet < 1 || instructionSet > engine::kLevelIdCount) return nullptr;
    return engine::LevelById(static_cast<engine::LevelId>(instructionSet - 1));
}

}  // namespace

// Null covers a number out of range, a level this build lacks and one this CPU cannot run; callers
// cannot tell them apart.
const engine::KernelLevel* LevelOfInstructionSet(int instructionSet) {
    const engine::KernelLevel* level = LevelInBuild(instructionSet);
    if (level == nullptr || !engine::LevelRunsOn(*level, engine::QueryCpuFeatures())) return nullptr;
    return level;
}

int InstructionSetOfLevel(const engine::KernelLevel& level) { return static_cast<int>(level.id) + 1; }

}  // namespace morvinta::capi

extern "C" {

const char* morvinta_instruction_set_name(int instruction_set) {
    if (instruction_set == MORVINTA_ISA_BEST) return "best";
    // Asks the build and not the CPU, so a level that cannot run here still has a name.
    const morvinta::engine::KernelLevel* level = morvinta::capi::LevelInBuild(instruction_set);
    return level != nullptr ? level->name : nullptr;
}

int morvinta_instruction_set_runs(int instruction_set) {
    if (instruction_set == MORVINTA_ISA_BEST) return 1;
    return morvinta::capi::LevelOfInstructionSet(instruction_set) != nullptr ? 1 : 0;
}

}  // extern "C"
