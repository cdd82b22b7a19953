#include "fxaa.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace morvinta::quality {
namespace {

// The walk's steps along the edge at preset 12, in pixels.
constexpr double kSteps[] = {1.0, 1.5, 2.0, 4.0, 12.0};

struct Lumas {
    int32_t width, height;
    std::vector<double> values;

    double At(int32_t x, int32_t y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return values[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    // Bilinear, with pixel centres at whole coordinates.
    double Sample(double x, double y) const {
        const double fx = std::floor(x), fy = std::floor(y);
        const double tx = x - fx, ty = y - fy;
        const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
        const double top = At(ix, iy) * (1 - tx) + At(ix + 1, iy) * tx;
        const double bottom = At(ix, iy + 1) * (1 - tx) + At(ix + 1, iy + 1) * tx;
        return top * (1 - ty) + bottom * ty;
    }
};

}  // namespace

Picture Fxaa(const Picture& input, const FxaaSettings& settings) {
    Lumas luma{input.width, input.height, std::vector<double>(input.Pixels())};
    for (size_t i = 0; i < input.Pixels(); ++i) {
        const uint8_t* p = &input.rgb[i * 3];
        luma.values[i] = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
    }
    Picture out = input;
    const auto pixel = [&](int32_t x, int32_t y) {
        x = std::clamp(x, 0, input.width - 1);
        y = std::clamp(y, 0, input.height - 1);
        return &input.rgb[(static_cast<size_t>(y) * static_cast<size_t>(input.width) + static_cast<size_t>(x)) * 3];
    };
    for (int32_t y = 0; y < input.height; ++y) {
        for (int32_t x = 0; x < input.width; ++x) {
            const double m = luma.At(x, y), n = luma.At(x, y - 1), s = luma.At(x, y + 1);
            const double w = luma.At(x - 1, y), e = luma.At(x + 1, y);
            const double most = std::max({m, n, s, w, e}), least = std::min({m, n, s, w, e});
            const double range = most - least;
            // Too little contrast here to be an edge worth touching.
            if (range < std::max(settings.edgeThresholdMin, most * settings.edgeThreshold)) continue;
            const double nw = luma.At(x - 1, y - 1), ne = luma.At(x + 1, y - 1);
            const double sw = luma.At(x - 1, y + 1), se = luma.At(x + 1, y + 1);

            // Sub-pixel aliasing: how far the pixel stands out of its 3 x 3
            // neighbourhood's low-pass, shaped by a smooth step and squared.
            const double lowPass = (2 * (n + s + w + e) + nw + ne + sw + se) / 12.0;
            const double a = std::clamp(std::abs(lowPass - m) / range, 0.0, 1.0);
            const double b = (-2.0 * a + 3.0) * a * a;
            const double subpixel = b * b * settings.subpix;

            // A horizontal edge changes down the columns: compare the second
            // differences across rows with those across columns.
            const double horizontal = std::abs(nw - 2 * w + sw) + 2 * std::abs(n - 2 * m + s) + std::abs(ne - 2 * e + se);
            const double vertical = std::abs(nw - 2 * n + ne) + 2 * std::abs(w - 2 * m + e) + std::abs(sw - 2 * s + se);
            const bool alongRows = horizontal >= vertical;

            // The neighbour across the edge on the side of the steeper change.
            const double before = alongRows ? n : w, after = alongRows ? s : e;
            const double gradientBefore = std::abs(before - m), gradientAfter = std::abs(after - m);
            const bool towardBefore = gradientBefore >= gradientAfter;
            const double across = towardBefore ? before : after;
            const int32_t sign = towardBefore ? -1 : 1;  // the step across, in rows or columns
            const double scaled = std::max(gradientBefore, gradientAfter) / 4.0;
            const double pairMean = (across + m) / 2.0;
            const bool centreBelow = m - pairMean < 0;

            // Walk both ways along the line halfway between the pixel and its
            // neighbour until the luma there leaves the pair's mean by a
            // quarter of the gradient: the ends of the edge.
            const double bx = alongRows ? x : x + 0.5 * sign, by = alongRows ? y + 0.5 * sign : y;
            const auto at = [&](double offset) {
                return alongRows ? luma.Sample(bx + offset, by) : luma.Sample(bx, by + offset);
            };
            double offsetNeg = -kSteps[0], offsetPos = kSteps[0];
            double endNeg = at(offsetNeg) - pairMean, endPos = at(offsetPos) - pairMean;
            bool doneNeg = std::abs(endNeg) >= scaled, donePos = std::abs(endPos) >= scaled;
            for (size_t step = 1; step < sizeof kSteps / sizeof kSteps[0] && !(doneNeg && donePos); ++step) {
                if (!doneNeg) {
                    offsetNeg -= kSteps[step];
                    endNeg = at(offsetNeg) - pairMean;
                    doneNeg = std::abs(endNeg) >= scaled;
                }
                if (!donePos) {
                    offsetPos += kSteps[step];
                    endPos = at(offsetPos) - pairMean;
                    donePos = std::abs(endPos) >= scaled;
                }
            }
            const double distNeg = -offsetNeg, distPos = offsetPos;
            const bool nearerNeg = distNeg < distPos;
            const double nearest = std::min(distNeg, distPos);
            // The span is good only where the end's luma lies on the other
            // side of the mean from the pixel: the edge really turns there.
            const bool good = ((nearerNeg ? endNeg : endPos) < 0) != centreBelow;
            const double spanOffset = good ? 0.5 - nearest / (distNeg + distPos) : 0.0;
            const double offset = std::max(spanOffset, subpixel);

            const uint8_t* self = pixel(x, y);
            const uint8_t* other = alongRows ? pixel(x, y + sign) : pixel(x + sign, y);
            uint8_t* to = &out.rgb[(static_cast<size_t>(y) * static_cast<size_t>(input.width) + static_cast<size_t>(x)) * 3];
            for (size_t c = 0; c < 3; ++c) {
                const double v = self[c] + (other[c] - self[c]) * offset;
                to[c] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    }
    return out;
}

}  // namespace morvinta::quality
