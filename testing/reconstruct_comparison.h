// A level's reconstruction against the scalar one, bit for bit, on seeded
// frames: widths about each vector's length and past one and a half of the
// widest, strides of the width and beyond it (odd counts of pixels among
// them), row ranges within the frame, and four kinds of picture: few colours
// (edges and stairs everywhere), noise, words at the ends of their range,
// and neighbours about the edge threshold apart, where the mask's test is
// decided by its last unit. Free of any test framework, for the native and
// the WebAssembly tests alike.
#ifndef MORVINTA_TESTS_RECONSTRUCT_COMPARISON_H
#define MORVINTA_TESTS_RECONSTRUCT_COMPARISON_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "morvinta/engine/reconstruct.h"
#include "morvinta/kernel_levels.h"

enum class ReconstructFill { FewColours, Noise, Extremes, NearThreshold };

inline const char* ReconstructFillName(ReconstructFill fill) {
    switch (fill) {
        case ReconstructFill::FewColours: return "few colours";
        case ReconstructFill::Noise: return "noise";
        case ReconstructFill::Extremes: return "extremes";
        case ReconstructFill::NearThreshold: return "near the threshold";
    }
    return "?";
}

// One frame and its settings, all drawn from the seed but the fill and the
// frame's shape.
struct ReconstructCase {
    uint32_t seed;
    ReconstructFill fill;
    int32_t width, height, stride;
    int32_t edgeThreshold, reach;  // the settings' values
    bool preview;
    int32_t detail;  // the detail step's share: off, part way or full
    int32_t firstRow, lastRow;
    std::vector<morvinta::engine::YcPixel> source;  // stride x height, padding included
};

inline int16_t ReconstructWord(int32_t v) { return static_cast<int16_t>(v); }

inline ReconstructCase MakeReconstructCase(uint32_t seed, ReconstructFill fill, int32_t width, int32_t stride) {
    std::mt19937 random(seed);
    auto below = [&random](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    ReconstructCase c{seed, fill, width, 1 + below(20), stride, 1 + below(255), 1 + below(24), below(5) == 0,
                      0, 0, 0, {}};
    const int32_t details[3] = {0, 1 + below(99), 100};
    c.detail = details[below(3)];
    if (below(4) != 0) {
        c.firstRow = below(c.height);
        c.lastRow = c.firstRow + below(c.height - c.firstRow);
    } else {
        c.lastRow = c.height - 1;
    }
    const int32_t threshold = morvinta::engine::DeriveReconstructParams(c.edgeThreshold, c.reach, false, 0).threshold;
    const int16_t extremes[] = {-32768, 32767, 0, -1, 1, -32767, 32766};
    // A word of the previous pixel's, or one at an end of the range, so
    // that the differences reach 65535 alone or in their sum.
    auto extreme = [&](int16_t previous) {
        const int32_t pick = below(6);
        return pick < 2 ? previous : (pick == 2 ? ReconstructWord(below(65536) - 32768) : extremes[below(7)]);
    };
    // Stretches of one colour, short or long, so that blocks with no edge
    // sit beside a single one of any size.
    const int32_t stretch = below(2) == 0 ? 2 : 8;
    c.source.resize(static_cast<size_t>(c.stride) * static_cast<size_t>(c.height));
    for (size_t i = 0; i < c.source.size(); ++i) {
        morvinta::engine::YcPixel& p = c.source[i];
        const morvinta::engine::YcPixel previous = i > 0 ? c.source[i - 1] : morvinta::engine::YcPixel{0, 0, 0};
        if (i > 0 && below(stretch) != 0) {
            p = previous;
            continue;
        }
        switch (fill) {
            case ReconstructFill::FewColours: {
                const int32_t pick = below(3);
                p = {ReconstructWord(pick * 2048), ReconstructWord(pick == 1 ? 900 : 0), 0};
                break;
            }
            case ReconstructFill::Noise:
                p = {ReconstructWord(below(4097)), ReconstructWord(below(4097) - 2048), ReconstructWord(below(4097) - 2048)};
                break;
            case ReconstructFill::Extremes:
                p = {extreme(previous.y), extreme(previous.cb), extreme(previous.cr)};
                break;
            case ReconstructFill::NearThreshold:
                // Y 0 or one threshold up, give or take a unit or two, and
                // chroma small enough for the shifts' floors to matter.
                p = {ReconstructWord(below(2) * (threshold + below(5) - 2)), ReconstructWord(below(5) - 2), ReconstructWord(below(5) - 2)};
                break;
        }
    }
    return c;
}

inline std::string DescribeWords(const morvinta::engine::YcPixel& p) {
    return "(" + std::to_string(p.y) + ", " + std::to_string(p.cb) + ", " + std::to_string(p.cr) + ")";
}

inline std::string DescribeReconstructCase(const ReconstructCase& c) {
    return "seed " + std::to_string(c.seed) + ", " + ReconstructFillName(c.fill) + ", " + std::to_string(c.width) + " x " +
           std::to_string(c.height) + ", stride " + std::to_string(c.stride) + ", edge threshold " +
           std::to_string(c.edgeThreshold) + ", reach " + std::to_string(c.reach) + ", detail " + std::to_string(c.detail) + ", preview " +
           (c.preview ? "on" : "off") + ", rows " + std::to_string(c.firstRow) + " to " + std::to_string(c.lastRow);
}

// "" when `level` gives what the scalar kernel gives, padding and rows it
// must not write included; else the case and the first pixel that differs.
inline std::string CompareReconstruction(const ReconstructCase& c, const morvinta::engine::KernelLevel& level) {
    using morvinta::engine::YcPixel;
    const morvinta::engine::ReconstructParams params =
        morvinta::engine::DeriveReconstructParams(c.edgeThreshold, c.reach, c.preview, c.detail);
    const YcPixel unwritten{0x1234, -0x0567, 0x0ABC};
    std::vector<YcPixel> want(c.source.size(), unwritten), got(c.source.size(), unwritten);
    const std::vector<YcPixel> source = c.source;
    morvinta::engine::ReconstructRowsScalar(source.data(), want.data(), c.stride, c.width, c.height, c.firstRow,
                                            c.lastRow, params);
    level.reconstructRows(source.data(), got.data(), c.stride, c.width, c.height, c.firstRow, c.lastRow, params);
    const auto same = [](const YcPixel& a, const YcPixel& b) { return a.y == b.y && a.cb == b.cb && a.cr == b.cr; };
    for (size_t i = 0; i < source.size(); ++i) {
        if (!same(source[i], c.source[i])) return std::string(level.name) + " wrote into its source on " +
                                                  DescribeReconstructCase(c);
    }
    for (size_t i = 0; i < want.size(); ++i) {
        if (same(want[i], got[i])) continue;
        const size_t stride = static_cast<size_t>(c.stride);
        return std::string(level.name) + " against scalar on " + DescribeReconstructCase(c) +
               ": first bad pixel (" + std::to_string(i % stride) + ", " + std::to_string(i / stride) + "): got " +
               DescribeWords(got[i]) + ", scalar " + DescribeWords(want[i]) + ", source " + DescribeWords(source[i]);
    }
    return "";
}

// Every case for `level`, "" when all match, else the first that does not.
inline std::string SweepReconstructCases(const morvinta::engine::KernelLevel& level) {
    const ReconstructFill fills[] = {ReconstructFill::FewColours, ReconstructFill::Noise, ReconstructFill::Extremes,
                                     ReconstructFill::NearThreshold};
    uint32_t seed = 0;
    for (const ReconstructFill fill : fills) {
        for (const int32_t width : {1, 2, 7, 8, 9, 12, 13, 15, 16, 17, 23, 24, 25, 26, 33, 41, 70}) {
            for (const int32_t padding : {0, 1, 3}) {
                for (int repeat = 0; repeat < 3; ++repeat) {
                    const std::string fault =
                        CompareReconstruction(MakeReconstructCase(++seed, fill, width, width + padding), level);
                    if (!fault.empty()) return fault;
                }
            }
        }
    }
    return "";
}

#endif  // MORVINTA_TESTS_RECONSTRUCT_COMPARISON_H
