// Frames that probe where a vector kernel can part from the scalar one:
// differences that land exactly on a threshold or on an angle factor's ratio,
// one off either way, the int16 extremes, full-range noise and picture-like
// blocks with diagonal edges.
#ifndef MORVINTA_TESTS_KERNEL_FILLS_H
#define MORVINTA_TESTS_KERNEL_FILLS_H

#include <cstdint>
#include <random>
#include <vector>

#include "morvinta/host.h"
#include "noise_frame.h"
#include "reference_filter.h"

enum class Fill {
    FullRangeNoise,  // any int16, a tenth of them -32768 or 32767
    Extremes,        // only values at and next to the int16 limits, and 0, -1
    ThresholdSteps,  // luma differences of exactly tA, tB, one off, and 3:4:5 pairs
    AngleRatio,      // luma differences whose ratio is exactly 256 / g, one off
    Blocks,          // flat areas split by straight and diagonal edges
};

inline const char* FillName(Fill fill) {
    switch (fill) {
        case Fill::FullRangeNoise:
            return "full-range noise";
        case Fill::Extremes:
            return "extremes";
        case Fill::ThresholdSteps:
            return "threshold steps";
        case Fill::AngleRatio:
            return "angle ratio";
        case Fill::Blocks:
            return "blocks";
    }
    return "?";
}

inline int16_t ClampToInt16(int64_t v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// Luma values from which random neighbours differ by the interesting amounts.
inline std::vector<int32_t> LumaAlphabet(Fill fill, const Settings& s) {
    std::vector<int32_t> values{0};
    auto around = [&](int32_t v) {
        for (int32_t d : {-1, 0, 1}) {
            values.push_back(v + d);
            values.push_back(-(v + d));
        }
    };
    if (fill == Fill::ThresholdSteps) {
        for (int32_t t : {16 * s.thresholdA, 16 * s.thresholdB}) {
            around(t);
            around(2 * t);
            if (t % 5 == 0) {  // 3k and 4k square-sum to exactly (5k)^2
                around(3 * t / 5);
                around(4 * t / 5);
            }
        }
    } else {
        // mn x g == mx x 256 exactly when mn : mx is 256 : g in lowest terms.
        const int32_t g = kReferenceAngles[s.angleMask] < 0 ? 256 : static_cast<int32_t>(kReferenceAngles[s.angleMask]);
        int32_t a = 256, b = g;
        while (b != 0) {
            const int32_t t = a % b;
            a = b;
            b = t;
        }
        const int32_t mn = 256 / a, mx = g / a;
        for (int32_t m = 1; m * mx <= 30000 && m <= 3; ++m) {
            around(m * mn);
            around(m * mx);
        }
    }
    return values;
}

inline std::vector<YcPixel> MakeFill(Fill fill, int32_t w, int32_t h, const Settings& s, uint32_t seed) {
    std::mt19937 rng(seed);
    auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<YcPixel> out(n);
    switch (fill) {
        case Fill::FullRangeNoise:
            return NoiseFrame(w, h, seed, true);
        case Fill::Extremes: {
            const int16_t pick[] = {-32768, -32767, 32767, 32766, 0, -1};
            for (YcPixel& p : out) p = YcPixel{pick[in(0, 5)], pick[in(0, 5)], pick[in(0, 5)]};
            return out;
        }
        case Fill::ThresholdSteps:
        case Fill::AngleRatio: {
            const std::vector<int32_t> alphabet = LumaAlphabet(fill, s);
            const int32_t base = in(-2000, 2000);
            const int32_t last = static_cast<int32_t>(alphabet.size()) - 1;
            for (YcPixel& p : out) {
                p = YcPixel{ClampToInt16(base + alphabet[static_cast<size_t>(in(0, last))]),
                            static_cast<int16_t>(in(-32768, 32767)), static_cast<int16_t>(in(-32768, 32767))};
            }
            return out;
        }
        case Fill::Blocks: {
            struct Edge {
                int32_t a, b, c;
                YcPixel add;
            };
            std::vector<Edge> edges;
            for (int32_t i = 0; i < 4; ++i) {
                const int16_t dy = static_cast<int16_t>(in(-12000, 12000));
                edges.push_back(Edge{in(-3, 3), in(-3, 3), in(-3 * (w + h), 3 * (w + h)),
                                     YcPixel{dy, static_cast<int16_t>(in(-3000, 3000)),
                                             static_cast<int16_t>(in(-3000, 3000))}});
            }
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    int64_t v[3] = {in(-3, 3), in(-3, 3), in(-3, 3)};  // a little noise
                    for (const Edge& e : edges) {
                        if (e.a * x + e.b * y > e.c) {
                            v[0] += e.add.y;
                            v[1] += e.add.cb;
                            v[2] += e.add.cr;
                        }
                    }
                    out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                        YcPixel{ClampToInt16(v[0]), ClampToInt16(v[1]), ClampToInt16(v[2])};
                }
            }
            return out;
        }
    }
    return out;
}

#endif  // MORVINTA_TESTS_KERNEL_FILLS_H
