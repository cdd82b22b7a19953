// Runs one kernel case through the test host, at the scalar level on the
// calling thread and at the level under test with the case's threads, and
// says how the two outputs part, if they do.
#ifndef MORVINTA_TESTS_KERNEL_COMPARISON_H
#define MORVINTA_TESTS_KERNEL_COMPARISON_H

#include <cstdint>
#include <string>
#include <vector>

#include "filter_rig.h"
#include "kernel_cases.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/testhost.h"

// A runner that calls every band of `threadCount` in turn on the calling
// thread: the same split as concurrent threads, without starting any.
inline int32_t MORVINTA_CDECL RunBandsInTurn(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame) {
    const int32_t count = HostOfHandle(handle).threadCount;
    for (int32_t index = 0; index < count; ++index) worker(index, count, handle, frame);
    return 1;
}

// The output of one run at `level`; `fault` says what else went wrong.
inline std::vector<YcPixel> RunKernelCase(const KernelCase& c, CpuLevel level, int32_t threads, bool inTurn,
                                          std::string& fault) {
    FilterRig rig(c.width, c.height, c.stride, threads);
    if (inTurn) rig.host->kit.services.runMultiThreaded = RunBandsInTurn;
    rig.image.Fill(c.input);
    rig.Apply(c.settings);
    if (rig.RunAtLevel(level) != 1) fault = std::string(CpuLevelName(level)) + " did not run";
    if (!rig.CanariesIntact()) fault = std::string(CpuLevelName(level)) + " wrote outside the frame";
    return rig.Output();
}

// "" when `level` gives what the scalar workers give on one thread; else the
// case and the first differing pixel. With `inTurn`, the case's bands run one
// after another on the calling thread instead of on threads of their own.
inline std::string CompareWithScalar(const KernelCase& c, CpuLevel level, bool inTurn = false) {
    std::string fault;
    const std::vector<YcPixel> want = RunKernelCase(c, CpuLevel::Scalar, 0, false, fault);
    const std::vector<YcPixel> got = RunKernelCase(c, level, c.threads, inTurn, fault);
    const std::string difference = fault.empty() ? FirstDifference(c, want, got) : fault;
    if (difference.empty()) return "";
    return std::string(CpuLevelName(level)) + " on " + DescribeKernelCase(c) + (inTurn ? " in turn" : "") + ": " +
           difference;
}

#endif  // MORVINTA_TESTS_KERNEL_COMPARISON_H
