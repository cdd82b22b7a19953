// Tests parameterised by kernel level: one instance per level of the
// registry, named and printed by the level's name.
#ifndef MORVINTA_TESTS_LEVEL_PARAM_H
#define MORVINTA_TESTS_LEVEL_PARAM_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "morvinta/kernel_levels.h"

namespace morvinta::engine {

inline void PrintTo(const KernelLevel& level, std::ostream* out) { *out << level.name; }

}  // namespace morvinta::engine

inline auto EveryKernelLevel() {
    const morvinta::engine::LevelList levels = morvinta::engine::KernelLevels();
    return testing::ValuesIn(levels.begin(), levels.end());
}

inline std::string LevelTestName(const testing::TestParamInfo<morvinta::engine::KernelLevel>& level) {
    return level.param.name;
}

// Skips the test when this CPU cannot run the level.
#define SKIP_UNLESS_CPU_RUNS(level)                                                                         \
    if (!morvinta::engine::LevelRunsOn(level, morvinta::engine::QueryCpuFeatures()))                        \
    GTEST_SKIP() << "this CPU lacks " << (level).name << ": its kernels were not tested"

#endif  // MORVINTA_TESTS_LEVEL_PARAM_H
