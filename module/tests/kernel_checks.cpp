// The engine's band workers at every level of the registry that the CPU has, built as the module
// builds them (32-bit, stack realignment, per-file instruction sets) and run
// under Wine on Windows threads whose stack is 0, 4, 8 or 12 bytes off the
// 16-byte boundary: the scalar workers against the 64-bit model, the SSE2 and
// AVX2 workers against the scalar ones, bit for bit, over the shared kernel
// cases; and every level in the shared guarded runs, against no-access pages.
// Starting threads is slow under Wine, so most runs call their bands in turn
// from this thread, each at the case's stack offset; one case in eight runs
// on the host's threads.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "bounds_cases.h"
#include "check.h"
#include "guarded_image.h"
#include "kernel_cases.h"
#include "morvinta/engine.h"
#include "morvinta/filter_table.h"
#include "morvinta/kernel_levels.h"
#include "page_guarded_image.h"
#include "reference_filter.h"
#include "stack_offset_call.h"
#include "win_host.h"

namespace {

// RunMultiThreaded that calls every band in turn on this thread, each with
// the stack as far off the 16-byte boundary as the host says.
int32_t MORVINTA_CDECL RunBandsInTurnAtOffset(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame) {
    const WinHost& host = *reinterpret_cast<const WinHost*>(handle);
    for (int32_t index = 0; index < host.threadCount; ++index) {
        CallAtStackOffset(host.stackOffset, worker, index, host.threadCount, handle, frame);
    }
    return 1;
}

void ApplySettings(WinHost& host, const Settings& s) { morvinta::testing::WriteSettings(host.kit, s); }

// What `level` leaves in `current`; `fault` says what else went wrong.
using morvinta::engine::KernelLevel;

std::vector<YcPixel> RunOnWinHost(const KernelCase& c, const KernelLevel& level, uint32_t stackOffset,
                                  std::string& fault) {
    GuardedImage image(c.width, c.height, c.stride);
    GuardedImage scratch(c.width, c.height, c.stride);
    image.Fill(c.input);
    auto host = std::make_unique<WinHost>();
    InitWinHost(*host, *GetFilterTable(), c.threads, stackOffset);
    if (c.threads > 0 && c.width % 8 != 0) host->kit.services.runMultiThreaded = RunBandsInTurnAtOffset;
    ApplySettings(*host, c.settings);
    FrameInfo frame{0, image.pixels(), scratch.pixels(), c.width, c.height, c.stride};
    if (morvinta::engine::RunFrameAtLevel(level, &host->kit.filter, &frame) != 1) fault = "did not run";
    if (!image.CanariesIntact() || !scratch.CanariesIntact()) fault = "wrote outside the frame";
    return (frame.current == image.pixels() ? image : scratch).Dense();
}

std::string CompareAtLevel(const KernelCase& c, const KernelLevel& level) {
    const uint32_t stackOffset = kStackOffsets[static_cast<uint32_t>(c.width) % 4];
    std::string fault;
    const KernelLevel& scalar = morvinta::engine::ScalarLevel();
    const std::vector<YcPixel> want = level.id == scalar.id ? ReferenceFilter(c.input, c.width, c.height, c.settings)
                                                        : RunOnWinHost(c, scalar, 0, fault);
    const std::vector<YcPixel> got = RunOnWinHost(c, level, stackOffset, fault);
    const std::string difference = fault.empty() ? FirstDifference(c, want, got) : fault;
    if (difference.empty()) return "";
    return std::string(level.name) + " on " + DescribeKernelCase(c) + ", stack offset " +
           std::to_string(stackOffset) + ": " + difference;
}

std::string RunGuarded(const GuardedRun& run, const KernelLevel& level) {
    PageGuardedImage current(run.width, run.height, run.stride, run.around, run.against);
    PageGuardedImage scratch(run.width, run.height, run.stride, run.around, run.against);
    current.Fill(GuardedRunInput(run));
    auto host = std::make_unique<WinHost>();
    InitWinHost(*host, *GetFilterTable(), run.threads, kStackOffsets[static_cast<uint32_t>(run.width) % 4]);
    host->kit.services.runMultiThreaded = RunBandsInTurnAtOffset;
    ApplySettings(*host, run.settings);
    FrameInfo frame{0, current.pixels(), scratch.pixels(), run.width, run.height, current.stride()};
    if (morvinta::engine::RunFrameAtLevel(level, &host->kit.filter, &frame) != 1) return "did not run";
    if (!current.PatternIntact() || !scratch.PatternIntact()) return "wrote outside the frame";
    return "";
}

// A guard page hit ends the process; say first which run hit it.
LONG WINAPI ReportGuardFault(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) {
        std::printf("FAILED: guard page hit during: %s\n", RunUnderWay());
        std::fflush(stdout);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void RunKernelChecks() {
    SetUnhandledExceptionFilter(ReportGuardFault);
    const uint32_t features = morvinta::engine::QueryCpuFeatures();
    for (const KernelLevel& level : morvinta::engine::KernelLevels()) {
        SetCheckCase(std::string(level.name) + " kernels");
        if (!morvinta::engine::LevelRunsOn(level, features)) {
            std::printf("skipped: this CPU lacks %s, whose kernels were not run\n", level.name);
            continue;
        }
        const std::string mismatch =
            SweepKernelCases([&level](const KernelCase& c) { return CompareAtLevel(c, level); });
        if (!CHECK(mismatch.empty())) std::printf("       %s\n", mismatch.c_str());
        const std::string fault =
            SweepGuardedRuns(level.name, [&level](const GuardedRun& run) { return RunGuarded(run, level); });
        if (!CHECK(fault.empty())) std::printf("       %s\n", fault.c_str());
        std::printf("%s: kernel cases and guarded runs done\n", level.name);
    }
}
