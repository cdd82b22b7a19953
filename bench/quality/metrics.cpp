/*
 * Measures how close an output is to the truth and how much it disturbs pixels that needed no
 * change. Measure gathers the figures for a scene: PSNR over the whole picture and over the
 * scene's edge mask, SSIM on luma, and damage. The functions walk the pictures by index without
 * comparing sizes, so the truth, input and output must have the same dimensions. Figures that
 * cannot be computed come back as infinity, NaN or zero, as each function's own rule says.
 */
#include "metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace morvinta::quality {
namespace {

// A mean squared error of 1 gives about 48.13 dB, and 65025, the largest possible, gives 0.
// Identical pictures give infinity, and so does an empty selection, so infinity alone does not
// prove a match.
double PsnrOf(double squaredError, double samples) {
    if (samples <= 0 || squaredError <= 0) return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(255.0 * 255.0 / (squaredError / samples));
}

// The weights add up to 1, so a grey of 200 keeps the value 200 and luma stays within 0 to 255.
std::vector<double> Luma(const Picture& p) {
    std::vector<double> y(p.Pixels());
    for (size_t i = 0; i < y.size(); ++i) {
        y[i] = 0.299 * p.rgb[i * 3] + 0.587 * p.rgb[i * 3 + 1] + 0.114 * p.rgb[i * 3 + 2];
    }
    return y;
}

constexpr int32_t kRadius = 5;  // an 11 x 11 window

// The plane filtered with the normalised Gaussian window, kept only where the
// window lies wholly inside: (width - 10) x (height - 10) values.
std::vector<double> Window(const std::vector<double>& plane, int32_t width, int32_t height) {
    double weights[2 * kRadius + 1];
    double sum = 0;
    for (int32_t i = -kRadius; i <= kRadius; ++i) {
        weights[i + kRadius] = std::exp(-(i * i) / (2 * 1.5 * 1.5));
        sum += weights[i + kRadius];
    }
    // Dividing by the sum makes the weights add up to 1, so a flat area keeps its value. Without
    // it the means and variances in Ssim would be off.
    for (double& w : weights) w /= sum;
    // A 64 x 64 plane leaves 54 x 54 values. Both sides must be above 10, which Ssim checks before
    // calling.
    const int32_t ow = width - 2 * kRadius, oh = height - 2 * kRadius;
    // The window is a product of two one-dimensional ones, so filtering across and then down takes
    // 22 multiplications a value instead of 121. This first step keeps the full height because the
    // second reads 11 rows for each row it writes.
    std::vector<double> across(static_cast<size_t>(ow) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < ow; ++x) {
            double v = 0;
            for (int32_t i = 0; i <= 2 * kRadius; ++i) v += weights[i] * plane[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x + i)];
            across[static_cast<size_t>(y) * static_cast<size_t>(ow) + static_cast<size_t>(x)] = v;
        }
    }
    std::vector<double> out(static_cast<size_t>(ow) * static_cast<size_t>(oh));
    for (int32_t y = 0; y < oh; ++y) {
        for (int32_t x = 0; x < ow; ++x) {
            double v = 0;
            // Output row y is built from rows y to y + 10, so it is centred on row y + 5 of the
            // plane.
            for (int32_t i = 0; i <= 2 * kRadius; ++i) v += weights[i] * across[static_cast<size_t>(y + i) * static_cast<size_t>(ow) + static_cast<size_t>(x)];
            out[static_cast<size_t>(y) * static_cast<size_t>(ow) + static_cast<size_t>(x)] = v;
        }
    }
    return out;
}

bool SamePixel(const Picture& a, const Picture& b, size_t i) {
    return a.rgb[i * 3] == b.rgb[i * 3] && a.rgb[i * 3 + 1] == b.rgb[i * 3 + 1] && a.rgb[i * 3 + 2] == b.rgb[i * 3 + 2];
}

}  // namespace

double Psnr(const Picture& a, const Picture& b) {
    double error = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        const double d = static_cast<double>(a.rgb[i]) - b.rgb[i];
        error += d * d;
    }
    return PsnrOf(error, static_cast<double>(a.rgb.size()));
}

// The mask has one entry per pixel and any value but 0 selects it; a selected pixel counts as
// three samples, like three channels in Psnr.
double PsnrWhere(const Picture& a, const Picture& b, const std::vector<uint8_t>& mask) {
    double error = 0, samples = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == 0) continue;
        for (size_t c = 0; c < 3; ++c) {
            const double d = static_cast<double>(a.rgb[i * 3 + c]) - b.rgb[i * 3 + c];
            error += d * d;
        }
        samples += 3;
    }
    return PsnrOf(error, samples);
}

double Ssim(const Picture& a, const Picture& b) {
    const int32_t w = a.width, h = a.height;
    // With 10 pixels or fewer on a side no whole window fits, and the mean at the end would divide
    // by zero.
    if (w <= 2 * kRadius || h <= 2 * kRadius) return std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> x = Luma(a), y = Luma(b);
    std::vector<double> xx(x.size()), yy(x.size()), xy(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        xx[i] = x[i] * x[i];
        yy[i] = y[i] * y[i];
        xy[i] = x[i] * y[i];
    }
    // Means of the values, their squares and their products are enough to get the variances and
    // covariance without visiting each window again.
    const std::vector<double> mx = Window(x, w, h), my = Window(y, w, h);
    const std::vector<double> sxx = Window(xx, w, h), syy = Window(yy, w, h), sxy = Window(xy, w, h);
    // These come to about 6.5 and 58.5. They keep the division defined in flat areas: two black
    // windows give c1 * c2 over itself, which is 1.
    const double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0;
    for (size_t i = 0; i < mx.size(); ++i) {
        // The variance is the mean of the squares less the square of the mean: a mean of 10 with a
        // mean square of 104 gives 4.
        const double vx = sxx[i] - mx[i] * mx[i], vy = syy[i] - my[i] * my[i], cov = sxy[i] - mx[i] * my[i];
        sum += ((2 * mx[i] * my[i] + c1) * (2 * cov + c2)) / ((mx[i] * mx[i] + my[i] * my[i] + c1) * (vx + vy + c2));
    }
    return sum / static_cast<double>(mx.size());
}

// Damage counts pixels where the input already equals the truth, so any change there is a loss.
// Pixels that differ are skipped, even if the filter makes them worse.
Damage DamageOf(const Picture& truth, const Picture& input, const Picture& output) {
    Damage damage{0, 0, 0};
    double change = 0;
    int64_t changed = 0;
    for (size_t i = 0; i < truth.Pixels(); ++i) {
        if (!SamePixel(truth, input, i)) continue;
        ++damage.pixels;
        // If 100 pixels were right and one is moved by 6 levels in one channel, the mean change is
        // 6 / 300 = 0.02 and the changed fraction is 0.01.
        for (size_t c = 0; c < 3; ++c) change += std::abs(static_cast<int32_t>(output.rgb[i * 3 + c]) - input.rgb[i * 3 + c]);
        if (!SamePixel(input, output, i)) ++changed;
    }
    // With no such pixel both figures stay 0, and damage.pixels tells that case from a filter that
    // changed nothing.
    if (damage.pixels > 0) {
        damage.meanChange = change / (3.0 * static_cast<double>(damage.pixels));
        damage.changedFraction = static_cast<double>(changed) / static_cast<double>(damage.pixels);
    }
    return damage;
}

Quality Measure(const TestScene& scene, const Picture& output) {
    return Quality{Psnr(scene.truth, output), Ssim(scene.truth, output), PsnrWhere(scene.truth, output, scene.edges),
                   DamageOf(scene.truth, scene.input, output)};
}

// The mask fits PsnrWhere. The region is clipped to the picture: x = -5 with a width of 20 marks
// columns 0 to 14, and one wholly outside leaves the mask empty.
std::vector<uint8_t> RegionMask(const Picture& picture, const Region& region) {
    std::vector<uint8_t> mask(picture.Pixels(), 0);
    for (int32_t y = std::max(0, region.y); y < std::min(picture.height, region.y + region.height); ++y) {
        for (int32_t x = std::max(0, region.x); x < std::min(picture.width, region.x + region.width); ++x) {
            mask[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)] = 1;
        }
    }
    return mask;
}

}  // namespace morvinta::quality
