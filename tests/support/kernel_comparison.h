// Runs one frame through the scalar reference workers and through the workers
// of another level, and describes the first way in which they part.
#ifndef MORVINTA_TESTS_KERNEL_COMPARISON_H
#define MORVINTA_TESTS_KERNEL_COMPARISON_H

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "filter_rig.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/testhost.h"

struct KernelCase {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t threads;     // host threads for the level under test; 0: no runner
    bool bandsInTurn;    // run the threads' bands one after another instead
    FilterSettings settings;
    std::vector<YcPixel> input;  // dense, width x height
};

// A runner that calls every band of `threadCount` in turn on the calling
// thread: the same split as concurrent threads, without starting any.
inline int32_t MORVINTA_CDECL RunBandsInTurn(BandWorker worker, FilterDescriptor* handle, FrameInfo* frame) {
    const int32_t count = HostOfHandle(handle).threadCount;
    for (int32_t index = 0; index < count; ++index) worker(index, count, handle, frame);
    return 1;
}

inline std::string DescribeSettings(const FilterSettings& s) {
    std::ostringstream out;
    out << "ThresholdA " << s.thresholdA << ", ThresholdB " << s.thresholdB << ", AngleMask " << s.angleMask
        << ", Strength " << s.strength << ", PassCount " << s.passCount << (s.showEdges ? ", preview" : "");
    return out.str();
}

inline std::string DescribePixel(const YcPixel& p) {
    std::ostringstream out;
    out << "(" << p.y << ", " << p.cb << ", " << p.cr << ")";
    return out.str();
}

// The output of one run at `level`; "" in `fault` unless something went wrong.
inline std::vector<YcPixel> RunCase(const KernelCase& c, CpuLevel level, int32_t threads, bool inTurn,
                                    std::string& fault) {
    FilterRig rig(c.width, c.height, c.stride, threads);
    if (inTurn) rig.host->services.runMultiThreaded = RunBandsInTurn;
    rig.image.Fill(c.input);
    rig.Apply(c.settings);
    if (rig.RunAtLevel(level) != 1) fault = std::string(CpuLevelName(level)) + " did not run";
    if (!rig.CanariesIntact()) fault = std::string(CpuLevelName(level)) + " wrote outside the frame";
    return rig.Output();
}

// "" when `level` gives what the scalar workers give on one thread; else the
// case, the settings and the first differing pixel with its neighbourhood.
inline std::string CompareWithScalar(const KernelCase& c, CpuLevel level) {
    std::string fault;
    const std::vector<YcPixel> want = RunCase(c, CpuLevel::Scalar, 0, false, fault);
    const std::vector<YcPixel> got = RunCase(c, level, c.threads, c.bandsInTurn, fault);
    std::ostringstream out;
    out << CpuLevelName(level) << " on " << c.width << "x" << c.height << ", stride " << c.stride << ", "
        << c.threads << (c.bandsInTurn ? " bands in turn" : " threads") << ", " << DescribeSettings(c.settings);
    if (!fault.empty()) return out.str() + ": " + fault;
    for (size_t i = 0; i < want.size(); ++i) {
        if (SamePixel(got[i], want[i])) continue;
        const int32_t x = static_cast<int32_t>(i % static_cast<size_t>(c.width));
        const int32_t y = static_cast<int32_t>(i / static_cast<size_t>(c.width));
        auto in = [&](int32_t dx, int32_t dy) {
            const int32_t px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= c.width || py >= c.height) return std::string("-");
            return DescribePixel(c.input[static_cast<size_t>(py) * static_cast<size_t>(c.width) +
                                         static_cast<size_t>(px)]);
        };
        out << ": first difference at (" << x << ", " << y << "): got " << DescribePixel(got[i]) << ", want "
            << DescribePixel(want[i]) << "; input C " << in(0, 0) << " L " << in(-1, 0) << " R " << in(1, 0)
            << " U " << in(0, -1) << " D " << in(0, 1);
        return out.str();
    }
    return "";
}

#endif  // MORVINTA_TESTS_KERNEL_COMPARISON_H
