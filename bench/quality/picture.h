// 8-bit RGB pictures and the scenes the benchmark measures on.
#ifndef MORVINTA_QUALITY_PICTURE_H
#define MORVINTA_QUALITY_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

namespace morvinta::quality {

struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom, 3 samples per pixel

    size_t Pixels() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
};

Picture BlankPicture(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b);

// A part of a scene that shows one thing the advice speaks of.
struct Region {
    std::string name;
    int32_t x, y, width, height;
};

// One picture of one kind: the truth, the aliased input, and which pixels lie
// on a hard edge of the truth.
struct TestScene {
    std::string kind;
    Picture truth;
    Picture input;
    std::vector<uint8_t> edges;  // 1 where a pixel's area meets more than one hard shape
    std::vector<Region> regions;
};

// The region of that name, or null.
const Region* FindRegion(const TestScene& scene, const std::string& name);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_PICTURE_H
