// What the strip and stream tables share: the kernel levels this CPU runs,
// the formats and settings they draw cases from, and the words they give a
// case and the first sample that differs.
#ifndef MORVINTA_KIT_TESTS_DRAWN_CASES_H
#define MORVINTA_KIT_TESTS_DRAWN_CASES_H

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "morvinta/filter_table.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/image.h"
#include "morvinta/kit/settings.h"
#include "test_picture.h"

namespace drawn_cases {

using namespace morvinta::kit;

inline const char* LayoutName(Layout layout) {
    static const char* const kNames[] = {"gray", "gray+alpha", "rgb", "rgba", "mono",
                                         "420",  "422",        "444", "nv12", "nv16"};
    return kNames[static_cast<int>(layout)];
}

inline const Layout kEveryLayout[] = {Layout::Gray,   Layout::GrayAlpha, Layout::Rgb,    Layout::Rgba, Layout::Mono,
                                      Layout::Yuv420, Layout::Yuv422,    Layout::Yuv444, Layout::Nv12, Layout::Nv16};

inline std::string FormatText(const ImageFormat& f) {
    std::ostringstream text;
    text << LayoutName(f.layout) << " " << f.width << "x" << f.height << ", " << f.bitDepth << " bits in "
         << f.sampleBytes << " bytes" << (f.sampleShift != 0 ? " shifted" : "") << (f.fullRange ? " full" : "");
    return text.str();
}

inline std::string SettingsText(const Settings& s) {
    std::ostringstream text;
    if (s.method != 0) {
        text << "reconstruct, edge threshold " << s.edgeThreshold << ", reach " << s.reach << ", detail " << s.detail
             << (s.showEdges ? ", preview" : "");
        return text.str();
    }
    text << "thresholds " << s.thresholdA << "/" << s.thresholdB << ", angle " << s.angleMask << ", strength "
         << s.strength << ", " << (s.showEdges ? "preview" : std::to_string(s.passCount) + " passes");
    return text.str();
}

// Where two pictures of `format` first differ, in words.
inline std::string DifferenceText(const ImageFormat& format, const ByteDifference& d) {
    const int32_t perPixel = IsInterleaved(format.layout) ? ChannelsOf(format.layout) * format.sampleBytes
                                                          : format.sampleBytes;
    std::ostringstream text;
    text << "first bad sample in plane " << d.plane << ", row " << d.row << ", "
         << (IsInterleaved(format.layout) ? "pixel " : "sample ") << static_cast<int32_t>(d.byte) / perPixel
         << " (byte " << d.byte << "): " << d.got << " instead of " << d.expected;
    return text.str();
}

inline std::vector<const morvinta::engine::KernelLevel*> LevelsHere() {
    std::vector<const morvinta::engine::KernelLevel*> levels;
    const uint32_t features = morvinta::engine::QueryCpuFeatures();
    for (const morvinta::engine::KernelLevel& level : morvinta::engine::KernelLevels()) {
        if (morvinta::engine::LevelRunsOn(level, features)) levels.push_back(&level);
    }
    return levels;
}

// One of the depths and ranges hosts hand over for the layout: for the
// interleaved layouts 8 bits in one or two bytes and 16 bits, for YUV 8, 10,
// 12 and 16 bits in either range, now and then 10 bits in the high bits.
inline void DrawDepth(std::mt19937& random, ImageFormat& format) {
    format.sampleShift = 0;
    format.fullRange = false;
    if (IsInterleaved(format.layout)) {
        const int32_t depths[][2] = {{8, 1}, {8, 2}, {16, 2}};
        const auto& depth = depths[random() % 3];
        format.bitDepth = depth[0];
        format.sampleBytes = depth[1];
        return;
    }
    const int32_t depths[] = {8, 8, 10, 12, 16};
    format.bitDepth = depths[random() % 5];
    format.sampleBytes = format.bitDepth > 8 ? 2 : 1;
    format.fullRange = random() % 2 == 0;
    if (format.bitDepth == 10 && random() % 3 == 0) format.sampleShift = 6;
}

// Any layout the kit converts, at a depth drawn for it.
inline ImageFormat DrawFormat(std::mt19937& random, int32_t width, int32_t height) {
    ImageFormat format{kEveryLayout[random() % 10], width, height, 8, 1, false};
    DrawDepth(random, format);
    return format;
}

// Thresholds low enough for the fill's steps to count as edges, now and then
// the open settings under which every interior pixel is blended.
inline Settings DrawSettings(std::mt19937& random) {
    Settings s = DefaultSettings();
    auto in = [&](int32_t low, int32_t high) { return low + static_cast<int32_t>(random() % uint32_t(high - low + 1)); };
    s.thresholdA = in(0, 120);
    s.thresholdB = in(0, 120);
    s.angleMask = random() % 4 == 0 ? 0 : in(0, 45);
    s.strength = in(0, 256);
    s.passCount = in(1, 8);
    s.showEdges = random() % 6 == 0;
    if (random() % 5 == 0) s.thresholdA = s.thresholdB = s.angleMask = 0;
    // A third of the cases through the reconstruction, its reach short or
    // long against the strips.
    if (random() % 3 == 0) {
        s.method = 1;
        s.edgeThreshold = in(1, 160);
        s.reach = random() % 2 == 0 ? in(1, 4) : in(5, 40);
        // The detail step, whose gate reaches past short stairs, off, part
        // way or full.
        const int32_t details[3] = {0, in(1, 99), 100};
        s.detail = details[random() % 3];
    }
    return s;
}

}  // namespace drawn_cases

#endif  // MORVINTA_KIT_TESTS_DRAWN_CASES_H
