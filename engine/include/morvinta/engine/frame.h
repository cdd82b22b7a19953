// The engine's own frame types: a pixel of the filter's YC values, a frame of
// two images, and the settings of one frame in the form the kernels use. The
// kit and every host of ours speak in these; the Windows host's records name
// the same pixel and are turned into a Frame at the edge (morvinta/engine.h).
#ifndef MORVINTA_ENGINE_FRAME_H
#define MORVINTA_ENGINE_FRAME_H

#include <cstdint>

namespace morvinta::engine {

// One pixel: Y 0 to 4096, Cb and Cr centred on 0, each a signed 16-bit value,
// in this order (the Windows host hands its frames in the same layout).
struct YcPixel {
    int16_t y;
    int16_t cb;
    int16_t cr;
};
static_assert(sizeof(YcPixel) == 6, "a pixel is three 16-bit values");

// A frame of two images of the same geometry: `current`, the one to filter,
// and `scratch`, free to overwrite. Row r of each begins r x stride pixels
// after its first pixel.
struct Frame {
    YcPixel* current;
    YcPixel* scratch;
    int32_t width;   // pixels
    int32_t height;  // rows
    int32_t stride;  // pixels from the start of one row to the next
};

// The settings of one run in the form the kernels use.
struct PassParams {
    int32_t thresholdA2;  // (16 x threshold A)^2
    int32_t thresholdB2;  // (16 x threshold B)^2
    int32_t angleFactor;  // AngleTable[angle mask]; negative: mask off
    int32_t strength;     // neighbour weight out of 256; the preview ignores it
};

// The settings of the reconstruction method (morvinta/engine/reconstruct.h).
struct ReconstructParams {
    int32_t threshold;  // colour distance of an edge, on the 0-4096 scale
    int32_t reach;      // pixels a run is followed each way from a pixel
    int32_t match;      // how far, in 16ths of the step, the pixel beyond a step may miss the far side's colour
    int32_t strength;   // the share of the line's cover taken, out of 256
    int32_t thin;       // how far, in 256ths, a thin feature's pixel goes to its neighbours' mean
    bool preview;       // white where a pixel would change, black elsewhere
    int32_t detail = 0; // how much of the softening of aliased fine detail is taken, in percent; 0 none
};

// The rows above and below a pixel that the stairs read for it.
constexpr int32_t StairRowReach(const ReconstructParams& params) { return params.reach + 2; }
// The rows and columns each way that the detail step's gate reads for a
// pixel: its window's radius and the neighbours of the window's pixels.
constexpr int32_t kDetailReach = 5;
// The rows above and below a pixel that the reconstruction reads for it (and
// the columns either side): with the detail step, the stairs of the rows
// next to the pixel and the gate's reach.
constexpr int32_t RowReach(const ReconstructParams& params) {
    return params.detail > 0 ? (StairRowReach(params) + 1 > kDetailReach ? StairRowReach(params) + 1 : kDetailReach)
                             : StairRowReach(params);
}

// The filter's two methods: the smoothing passes, and the reconstruction.
enum class Method : int32_t {
    Smooth = 0,
    Reconstruct = 1,
};

// The settings of one frame: the runs and what each run uses.
struct FrameParams {
    PassParams pass;
    int32_t passCount;  // smoothing passes; none when 0 or less, the schema's maximum when above it
    bool showEdges;     // one preview run instead of the passes
    Method method = Method::Smooth;
    ReconstructParams reconstruct = {};
};

// From setting values, clamped to their ranges as DerivePassParams does:
// the edge threshold in 8-bit levels, the reach in pixels, the detail in percent.
ReconstructParams DeriveReconstructParams(int32_t edgeThreshold, int32_t reach, bool preview, int32_t detail);

// From setting values. A value outside its range in the settings table
// counts as the nearest one within: the angle mask indexes a table, and the
// thresholds and strength bound the squares and the blend.
PassParams DerivePassParams(int32_t thresholdA, int32_t thresholdB, int32_t angleMask, int32_t strength);

FrameParams DeriveFrameParams(int32_t thresholdA, int32_t thresholdB, int32_t angleMask, int32_t strength,
                              int32_t passCount, bool showEdges);

// The smoothing passes a frame gets for a count asked: none for 0 or less,
// the passes setting's maximum for anything above it, so that no count can
// keep a frame for minutes. Every frame driver counts its passes so.
int32_t PassesToRun(int32_t asked);

}  // namespace morvinta::engine

#endif  // MORVINTA_ENGINE_FRAME_H
