// How close a filtered picture comes to the truth, and how much it changed
// where nothing needed changing.
#ifndef MORVINTA_QUALITY_METRICS_H
#define MORVINTA_QUALITY_METRICS_H

#include <cstdint>
#include <vector>

#include "picture.h"

namespace morvinta::quality {

// Peak signal-to-noise ratio in dB over every sample of the three channels,
// with a peak of 255; infinite for identical pictures.
double Psnr(const Picture& a, const Picture& b);

// The same over the pixels where `mask` is not 0 only; infinite when they
// are identical there or the mask is empty.
double PsnrWhere(const Picture& a, const Picture& b, const std::vector<uint8_t>& mask);

// Mean structural similarity of the pictures' luma (0.299 R + 0.587 G +
// 0.114 B), as Wang, Bovik, Sheikh and Simoncelli define it (2004): an 11 x 11
// Gaussian window of sigma 1.5, K1 = 0.01, K2 = 0.03, L = 255, averaged over
// every position where the window lies wholly inside the picture. 1 for
// identical pictures.
double Ssim(const Picture& a, const Picture& b);

// What the filter did where the input already equalled the truth (every
// channel): the mean absolute change per sample, in 8-bit levels, and the
// fraction of those pixels that changed at all.
struct Damage {
    double meanChange;
    double changedFraction;
    int64_t pixels;  // where input and truth agree
};
Damage DamageOf(const Picture& truth, const Picture& input, const Picture& output);

// Everything the tables show for one output.
struct Quality {
    double psnr;
    double ssim;
    double edgePsnr;  // over the pixels of the edge mask
    Damage damage;
};
Quality Measure(const TestScene& scene, const Picture& output);

// A mask of the pixels inside a region.
std::vector<uint8_t> RegionMask(const Picture& picture, const Region& region);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_METRICS_H
