// The one frame driver: the edge preview once, or the smoothing passes, each
// run writing `scratch` from `current` and the two exchanging places after it,
// so that the newest result is always in `current`. The kit's strips drive
// their sub-frames through it on the calling thread; the Windows host's
// ProcessFrame drives the host's frame through it with the host's runner.
#ifndef MORVINTA_ENGINE_FRAME_DRIVER_H
#define MORVINTA_ENGINE_FRAME_DRIVER_H

#include <cstdint>

#include "morvinta/engine/frame.h"

namespace morvinta::engine {

struct KernelLevel;

enum class FrameRun : int32_t {
    Smooth = 0,   // one smoothing pass: border rows and columns copied
    Preview = 1,  // the edge preview: border rows and columns black
    Reconstruct = 2,  // the reconstruction method (or its edge map), every row and column
};

// One run over the whole frame, from frame.current into frame.scratch,
// returning when every row is written: on the calling thread, or shared out
// to threads by whoever drives the frame.
using RunOverFrame = void (*)(void* context, FrameRun run, const Frame& frame);

// Drives one frame: the runs `params` asks for (PassesToRun of its count, or
// one preview, or one reconstruction), exchanging frame.current and
// frame.scratch after each. Only the kit's strips run the reconstruction:
// the Windows host keeps the smoothing method.
// Returns the number of runs made.
int32_t DriveFrame(const FrameParams& params, Frame& frame, RunOverFrame run, void* context);

// One thread's share, `index` of `count`, of one run at `level`: its band of
// interior rows through the level's kernel, and the border rows the band
// split gives it. Threads with disjoint indices may run at once.
void RunBand(const KernelLevel& level, FrameRun run, const PassParams& params, const Frame& frame, int32_t index,
             int32_t count);

// DriveFrame at `level` on the calling thread, without a host: the kit's
// strips filter each sub-frame so. Returns the image that holds the result:
// `current` after an even number of runs, `scratch` after an odd one.
YcPixel* FilterOnThread(const KernelLevel& level, const FrameParams& params, YcPixel* current, YcPixel* scratch,
                        int32_t width, int32_t height, int32_t stride);

// Rows first to last of a frame.
struct RowSpan {
    int32_t first;
    int32_t last;
};

// FilterOnThread for a caller that keeps only the rows `kept` of the result,
// as the kit's strips keep a sub-frame's own rows and drop its halo. A run
// that needs no row of the one before it, the reconstruction, writes only
// those rows (reading the frame's rows within RowReach of them); the
// smoothing passes and the preview write every row.
YcPixel* FilterRowsOnThread(const KernelLevel& level, const FrameParams& params, YcPixel* current, YcPixel* scratch,
                            int32_t width, int32_t height, int32_t stride, RowSpan kept);

}  // namespace morvinta::engine

#endif  // MORVINTA_ENGINE_FRAME_DRIVER_H
