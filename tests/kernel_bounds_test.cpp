// No kernel reads or writes a byte outside the frame: the shared guarded runs
// (see support/bounds_cases.h) at every level the CPU has. A stray access
// faults on a guard page and ends the test with the run under way reported.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "support/bounds_cases.h"
#include "support/filter_rig.h"
#include "support/kernel_comparison.h"

namespace {

void ReportFault(int signal) {
    const char prefix[] = "\nguard page hit during: ";
    (void)!write(2, prefix, sizeof prefix - 1);
    (void)!write(2, RunUnderWay(), std::strlen(RunUnderWay()));
    (void)!write(2, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The bands run in turn on the calling thread; "" unless a write strayed.
std::string RunGuarded(const GuardedRun& run, CpuLevel level) {
    PageGuardedImage current(run.width, run.height, run.stride, run.around, run.against);
    PageGuardedImage scratch(run.width, run.height, run.stride, run.around, run.against);
    current.Fill(GuardedRunInput(run));
    auto host = std::make_unique<TestHost>();
    InitTestHost(*host, FilterDescriptor{}, run.threads);
    host->kit.services.runMultiThreaded = RunBandsInTurn;
    morvinta::kit::WriteSettings(host->kit, run.settings);
    FrameInfo frame{0, current.pixels(), scratch.pixels(), run.width, run.height, current.stride()};
    if (ProcessFrameAtLevel(&host->kit.filter, &frame, level) != 1) return "did not run";
    if (!current.PatternIntact() || !scratch.PatternIntact()) return "wrote outside the frame";
    return "";
}

class KernelBounds : public testing::TestWithParam<CpuLevel> {};

TEST_P(KernelBounds, TouchNothingOutsideTheFrame) {
    const CpuLevel level = GetParam();
    if (!CpuHasLevel(level)) {
        GTEST_SKIP() << "this CPU lacks " << CpuLevelName(level) << ": its kernels were not tested";
    }
    std::signal(SIGSEGV, ReportFault);
    std::signal(SIGBUS, ReportFault);
    EXPECT_EQ(SweepGuardedRuns(level, [level](const GuardedRun& run) { return RunGuarded(run, level); }), "");
    std::signal(SIGSEGV, SIG_DFL);
    std::signal(SIGBUS, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Levels, KernelBounds, testing::Values(CpuLevel::Scalar, CpuLevel::Sse2, CpuLevel::Avx2),
                         [](const testing::TestParamInfo<CpuLevel>& level) {
                             return std::string(CpuLevelName(level.param));
                         });

}  // namespace
