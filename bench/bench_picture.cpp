/*
 * Paints random shapes into a buffer of colours, then turns each colour into a pixel with a little
 * noise. One generator seeded by the caller feeds every draw in turn, so adding, dropping or
 * reordering a draw changes the rest of the picture. Width and height must be at least 1, since a
 * draw needs its low bound no greater than its high one.
 */
#include "bench_picture.h"

#include <random>

namespace morvinta::bench {
namespace {

using engine::YcPixel;

struct Colour {
    int32_t y, cb, cr;
};

int16_t Clamp(int32_t v, int32_t lo, int32_t hi) { return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v); }

}  // namespace

std::vector<YcPixel> MakeBenchPicture(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 rng(seed);
    auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    auto colour = [&] { return Colour{in(0, 4096), in(-1024, 1024), in(-1024, 1024)}; };

    // Each pixel takes the colour of the last shape that covers it: blocks
    // first, then half-planes and wedges whose borders run at every angle.
    std::vector<Colour> colourOf(static_cast<size_t>(width) * static_cast<size_t>(height));
    const Colour background = colour();
    for (Colour& c : colourOf) c = background;
    auto at = [&](int32_t x, int32_t y) -> Colour& {
        return colourOf[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    for (int32_t i = 0; i < 60; ++i) {
        // The size is drawn before the position, so x0 + w never passes width and the fill needs
        // no clipping: at width 1920, w is 48 to 480.
        const int32_t w = in(width / 40, width / 4), h = in(height / 40, height / 4);
        const int32_t x0 = in(0, width - w), y0 = in(0, height - h);
        const Colour c = colour();
        for (int32_t y = y0; y < y0 + h; ++y) {
            for (int32_t x = x0; x < x0 + w; ++x) at(x, y) = c;
        }
    }
    for (int32_t i = 0; i < 24; ++i) {
        // A wedge: inside two lines through a random point, within a box.
        const int32_t px = in(0, width - 1), py = in(0, height - 1);
        // If ax and ay are both 0, their test below passes everywhere and the other line alone
        // cuts the box.
        const int32_t ax = in(-9, 9), ay = in(-9, 9), bx = in(-9, 9), by = in(-9, 9);
        const int32_t reach = in(width / 20, width / 5);
        const Colour c = colour();
        for (int32_t y = py - reach < 0 ? 0 : py - reach; y < height && y < py + reach; ++y) {
            for (int32_t x = px - reach < 0 ? 0 : px - reach; x < width && x < px + reach; ++x) {
                const int32_t dx = x - px, dy = y - py;
                if (ax * dx + ay * dy >= 0 && bx * dx + by * dy >= 0) at(x, y) = c;
            }
        }
    }
    std::vector<YcPixel> out(colourOf.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const Colour& c = colourOf[i];
        // Only luma can reach its limits: 4096 + 6 is cut to 4096, while chroma stays within 1027
        // of 0.
        out[i] = YcPixel{Clamp(c.y + in(-6, 6), 0, 4096), Clamp(c.cb + in(-3, 3), -2048, 2048),
                         Clamp(c.cr + in(-3, 3), -2048, 2048)};
    }
    return out;
}

}  // namespace morvinta::bench
