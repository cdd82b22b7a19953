// No kernel reads or writes a byte outside the frame: the shared guarded runs
// (see support/bounds_cases.h) through the kernels of every level the CPU
// has, called directly, the interior rows cut into the run's pieces. A stray
// access faults on a guard page and ends the test with the run under way
// reported.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include <unistd.h>

#include "level_param.h"
#include "bounds_cases.h"
#include "kernel_comparison.h"

namespace {

using morvinta::engine::KernelLevel;

void ReportFault(int signal) {
    const char prefix[] = "\nguard page hit during: ";
    (void)!write(2, prefix, sizeof prefix - 1);
    (void)!write(2, RunUnderWay(), std::strlen(RunUnderWay()));
    (void)!write(2, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::string RunGuarded(const GuardedRun& run, const KernelLevel& level) {
    PageGuardedImage current(run.width, run.height, run.stride, run.around, run.against);
    PageGuardedImage scratch(run.width, run.height, run.stride, run.around, run.against);
    current.Fill(GuardedRunInput(run));
    const morvinta::engine::RowsKernel kernel = KernelFor(level, run.settings);
    const morvinta::engine::PassParams params = PassParamsFor(run.settings);
    const int64_t interior = run.height > 2 ? run.height - 2 : 0;
    for (int32_t i = 0; i < run.threads; ++i) {
        kernel(current.pixels(), scratch.pixels(), current.stride(), run.width,
               static_cast<int32_t>(1 + i * interior / run.threads),
               static_cast<int32_t>((i + 1) * interior / run.threads), params);
    }
    if (!current.PatternIntact() || !scratch.PatternIntact()) return "wrote outside the frame";
    return "";
}

class KernelBounds : public testing::TestWithParam<KernelLevel> {};

TEST_P(KernelBounds, TouchNothingOutsideTheFrame) {
    const KernelLevel& level = GetParam();
    SKIP_UNLESS_CPU_RUNS(level);
    std::signal(SIGSEGV, ReportFault);
    std::signal(SIGBUS, ReportFault);
    EXPECT_EQ(SweepGuardedRuns(level.name, [&level](const GuardedRun& run) { return RunGuarded(run, level); }), "");
    std::signal(SIGSEGV, SIG_DFL);
    std::signal(SIGBUS, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Levels, KernelBounds, EveryKernelLevel(), LevelTestName);

}  // namespace
