// A plain whole-frame model of the filter in 64-bit arithmetic, written from
// the filter's rules independently of the engine, for comparing results.
#ifndef MORVINTA_TESTS_REFERENCE_FILTER_H
#define MORVINTA_TESTS_REFERENCE_FILTER_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "morvinta/host.h"
#include "morvinta/kit/settings.h"

using morvinta::kit::Settings;

// The link stays ticked, as the host has it by default; no frame reads it.
inline Settings MakeSettings(int32_t a, int32_t b, int32_t angle, int32_t strength, int32_t passes = 1,
                             bool showEdges = false) {
    return Settings{a, b, angle, strength, passes, showEdges, true};
}

// The filter's defaults, as its settings table states them.
inline Settings DefaultFilterSettings() { return MakeSettings(96, 96, 8, 128); }

// Puts the settings into a host's slider and checkbox values; the threshold
// link, which no frame reads, is left as the host has it.
inline void WriteSettings(const Settings& s, int32_t* sliderValues, int32_t* checkValues) {
    namespace SliderIndex = morvinta::host::SliderIndex;
    sliderValues[SliderIndex::ThresholdA] = s.thresholdA;
    sliderValues[SliderIndex::ThresholdB] = s.thresholdB;
    sliderValues[SliderIndex::AngleMask] = s.angleMask;
    sliderValues[SliderIndex::Strength] = s.strength;
    sliderValues[SliderIndex::PassCount] = s.passCount;
    checkValues[morvinta::host::CheckIndex::ShowEdges] = s.showEdges ? 1 : 0;
}

inline const int64_t kReferenceAngles[46] = {
    -1,  14666, 7331, 4884, 3661, 2926, 2436, 2084, 1822, 1616, 1452, 1317, 1204, 1109, 1027, 955,
    893, 837,   788,  743,  703,  667,  634,  603,  575,  549,  525,  502,  481,  462,  443,  426,
    410, 394,   380,  365,  352,  340,  328,  316,  305,  294,  284,  275,  265,  256};

inline bool ReferenceEdge(int64_t l, int64_t r, int64_t u, int64_t d, int64_t c, const Settings& s) {
    const int64_t ta = 16 * s.thresholdA, tb = 16 * s.thresholdB, g = kReferenceAngles[s.angleMask];
    const int64_t dx = r - l, dy = d - u;
    if (dx * dx + dy * dy < ta * ta) return false;
    if (g >= 0 && std::min(std::llabs(dx), std::llabs(dy)) * g <= std::max(std::llabs(dx), std::llabs(dy)) * 256)
        return false;
    const int64_t hc = std::max(std::llabs(l - c), std::llabs(r - c));
    const int64_t vc = std::max(std::llabs(u - c), std::llabs(d - c));
    if (hc * hc + vc * vc < tb * tb) return false;
    if (g >= 0 && std::min(hc, vc) * g <= std::max(hc, vc) * 256) return false;
    return true;
}

// One run over a dense w x h frame: a smoothing pass, or the preview.
inline std::vector<YcPixel> ReferenceRun(const std::vector<YcPixel>& in, int32_t w, int32_t h,
                                         const Settings& s, bool preview) {
    std::vector<YcPixel> out(in.size());
    auto px = [&](int32_t x, int32_t y) -> const YcPixel& { return in[static_cast<size_t>(y * w + x)]; };
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            YcPixel& o = out[static_cast<size_t>(y * w + x)];
            const YcPixel& c = px(x, y);
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (border) {
                o = preview ? YcPixel{0, 0, 0} : c;
                continue;
            }
            const YcPixel &l = px(x - 1, y), &r = px(x + 1, y), &u = px(x, y - 1), &d = px(x, y + 1);
            const bool edge = ReferenceEdge(l.y, r.y, u.y, d.y, c.y, s);
            if (preview) {
                o = edge ? YcPixel{4096, 0, 0} : YcPixel{0, 0, 0};
            } else if (!edge) {
                o = c;
            } else {
                const int64_t centre = 4 * (256 - s.strength), n = s.strength;
                auto mix = [&](int64_t cc, int64_t sum, int64_t round) {
                    return static_cast<int16_t>((centre * cc + n * sum + round) / 1024);
                };
                o.y = mix(c.y, int64_t{l.y} + r.y + u.y + d.y, 512);
                o.cb = mix(c.cb, int64_t{l.cb} + r.cb + u.cb + d.cb, 0);
                o.cr = mix(c.cr, int64_t{l.cr} + r.cr + u.cr + d.cr, 0);
            }
        }
    }
    return out;
}

// What the filter as a whole leaves in `current`.
inline std::vector<YcPixel> ReferenceFilter(std::vector<YcPixel> frame, int32_t w, int32_t h,
                                            const Settings& s) {
    if (s.showEdges) return ReferenceRun(frame, w, h, s, true);
    for (int32_t pass = 0; pass < s.passCount; ++pass) frame = ReferenceRun(frame, w, h, s, false);
    return frame;
}

#endif  // MORVINTA_TESTS_REFERENCE_FILTER_H
