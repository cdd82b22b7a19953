// The cases on which every vector kernel must give what the scalar workers
// give, bit for bit, and the report of the first pixel where they part. Free
// of any test framework, so that the native suite and the Windows suite under
// Wine sweep the same cases, each running them through a host of its own.
//
// Each scenario (settings and a fill) runs over widths 1 to 70, so that every
// split of a row into whole and overlapping blocks and the pixel-by-pixel
// rows are met, both as smoothing and as preview, with heights, strides and
// thread counts rotating across scenarios.
#ifndef MORVINTA_TESTS_KERNEL_CASES_H
#define MORVINTA_TESTS_KERNEL_CASES_H

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kernel_fills.h"
#include "morvinta/host.h"
#include "reference_filter.h"

struct KernelCase {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t threads;  // host threads for the level under test; 0: no runner
    Settings settings = DefaultFilterSettings();
    std::vector<YcPixel> input;  // dense, width x height
};

inline Settings RandomKernelSettings(uint32_t seed) {
    std::mt19937 rng(seed);
    auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    return MakeSettings(in(0, 256), in(0, 40), in(0, 45), in(0, 256), in(1, 3));
}

inline std::vector<Settings> KernelSettingsTable() {
    return {
        MakeSettings(96, 96, 8, 128),    // the defaults
        MakeSettings(0, 0, 0, 128),      // every interior pixel blended
        MakeSettings(0, 0, 0, 0),        // negative luma rises by one
        MakeSettings(0, 0, 0, 256),      // neighbours only
        MakeSettings(256, 256, 0, 200),  // the largest thresholds
        MakeSettings(5, 5, 1, 256),      // 3:4:5 steps, the steepest angle factor
        MakeSettings(1, 3, 45, 128),     // no pixel qualifies
        MakeSettings(0, 0, 1, 77),
        MakeSettings(5, 0, 3, 255, 2),
        MakeSettings(0, 5, 35, 1),
        RandomKernelSettings(1),
        RandomKernelSettings(2),
        RandomKernelSettings(3),
    };
}

inline std::string DescribeSettings(const Settings& s) {
    std::ostringstream out;
    out << "ThresholdA " << s.thresholdA << ", ThresholdB " << s.thresholdB << ", AngleMask " << s.angleMask
        << ", Strength " << s.strength << ", PassCount " << s.passCount << (s.showEdges ? ", preview" : "");
    return out.str();
}

inline std::string DescribeKernelCase(const KernelCase& c) {
    std::ostringstream out;
    out << c.width << "x" << c.height << ", stride " << c.stride << ", " << c.threads << " threads, "
        << DescribeSettings(c.settings);
    return out.str();
}

inline std::string DescribePixel(const YcPixel& p) {
    std::ostringstream out;
    out << "(" << p.y << ", " << p.cb << ", " << p.cr << ")";
    return out.str();
}

// "" when the two dense outputs agree; else the first differing pixel, what
// each side holds there, and the input around it.
inline std::string FirstDifference(const KernelCase& c, const std::vector<YcPixel>& want,
                                   const std::vector<YcPixel>& got) {
    if (want.size() != got.size()) return "outputs of different sizes";
    for (size_t i = 0; i < want.size(); ++i) {
        const YcPixel& w = want[i];
        const YcPixel& g = got[i];
        if (w.y == g.y && w.cb == g.cb && w.cr == g.cr) continue;
        const int32_t x = static_cast<int32_t>(i % static_cast<size_t>(c.width));
        const int32_t y = static_cast<int32_t>(i / static_cast<size_t>(c.width));
        auto in = [&](int32_t dx, int32_t dy) {
            const int32_t px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= c.width || py >= c.height) return std::string("-");
            return DescribePixel(c.input[static_cast<size_t>(py) * static_cast<size_t>(c.width) +
                                         static_cast<size_t>(px)]);
        };
        std::ostringstream out;
        out << "first difference at (" << x << ", " << y << "): got " << DescribePixel(g) << ", want "
            << DescribePixel(w) << "; input C " << in(0, 0) << " L " << in(-1, 0) << " R " << in(1, 0) << " U "
            << in(0, -1) << " D " << in(0, 1);
        return out.str();
    }
    return "";
}

// Calls compare(kernelCase) for every case; compare returns "" when the level
// under test matched the scalar workers. Returns the first complaint, with
// the fill and the seed that made the case, or "" when all matched.
template <typename Compare>
std::string SweepKernelCases(Compare compare) {
    static const Fill kFills[] = {Fill::FullRangeNoise, Fill::Extremes, Fill::ThresholdSteps, Fill::AngleRatio,
                                  Fill::Blocks};
    static const int32_t kHeights[] = {1, 2, 3, 4, 5, 6, 7, 12, 33};
    static const int32_t kPaddings[] = {0, 1, 5};
    static const int32_t kThreadCounts[] = {0, 1, 2, 3, 5};
    uint32_t scenario = 0;
    for (const Settings& base : KernelSettingsTable()) {
        for (const Fill fill : kFills) {
            ++scenario;
            for (int32_t width = 1; width <= 70; ++width) {
                for (const bool preview : {false, true}) {
                    const uint32_t turn = scenario + static_cast<uint32_t>(width);
                    KernelCase c;
                    c.width = width;
                    c.height = kHeights[turn % 9];
                    c.stride = width + kPaddings[(turn / 9) % 3];
                    c.threads = kThreadCounts[(turn / 3) % 5];
                    c.settings = base;
                    c.settings.showEdges = preview;
                    const uint32_t seed = scenario * 1000u + static_cast<uint32_t>(width);
                    c.input = MakeFill(fill, c.width, c.height, c.settings, seed);
                    const std::string complaint = compare(c);
                    if (!complaint.empty()) {
                        return complaint + "; fill " + FillName(fill) + ", seed " + std::to_string(seed);
                    }
                }
            }
        }
    }
    return "";
}

#endif  // MORVINTA_TESTS_KERNEL_CASES_H
