// The benchmark's scenes, drawn by our own code from a seed: the same seed
// gives the same pictures on any machine, another seed other pictures of the
// same kinds. Each is rendered twice: with kSupersampling x kSupersampling
// samples per pixel averaged (the truth) and with one sample at each pixel's
// centre (the aliased input); pixel art is sampled once in the middle of each
// 3 x 3 block and the sample repeated over the block.
#ifndef MORVINTA_QUALITY_SCENES_H
#define MORVINTA_QUALITY_SCENES_H

#include <cstdint>
#include <vector>

#include "picture.h"
#include "raster.h"

namespace morvinta::quality {

constexpr int32_t kSupersampling = 8;

enum class Kind : int32_t { LineArt, Cel, PixelArt, Text, Cad, Photo, Render };

struct KindInfo {
    Kind kind;
    const char* name;     // "line art"
    const char* what;     // a line for the docs
};

// Every kind, in the order of the tables.
const std::vector<KindInfo>& Kinds();

// A scene ready to be rendered.
struct SceneDrawing {
    Scene scene;
    std::vector<Region> regions;
    int32_t inputBlock = 1;  // input pixels per sample across and down: 3 for pixel art
};

SceneDrawing DrawScene(Kind kind, uint32_t seed, int32_t size);

// The truth, the input and the edge mask of a drawing.
TestScene RenderScene(const SceneDrawing& drawing, const char* kind);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_SCENES_H
