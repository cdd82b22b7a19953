// The streams one instance filters its frames through: one with a pool of its
// own, started at the first frame, and spare ones, without a pool, for
// updates that arrive while another has the pool (MLT updates one instance
// from several threads at once, a slice each).
#ifndef MORVINTA_FREI0R_FRAME_STREAMS_H
#define MORVINTA_FREI0R_FRAME_STREAMS_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "morvinta/kernel_levels.h"
#include "morvinta/kit/image.h"
#include "morvinta/kit/settings.h"
#include "morvinta/kit/stream.h"

namespace morvinta::frei0r {

struct FrameStreams {
    // Fixed when the streams are opened: packed 8-bit RGBA of the instance's
    // size, and the fastest level the CPU has, asked once.
    kit::ImageFormat format{};
    const engine::KernelLevel* level = nullptr;

    std::mutex poolInUse;  // held by the one update that has the pooled stream, and guards:
    bool poolStarted = false;
    kit::Stream pooled;

    std::mutex sparesLock;  // guards:
    std::vector<std::unique_ptr<kit::Stream>> spares;  // open, each used by one update at a time
};

// Opens the pooled stream for frames of width x height; no thread starts yet.
// False when memory runs out.
bool OpenFrameStreams(FrameStreams& streams, int32_t width, int32_t height) noexcept;

// Filters one frame from `in` into `out` (which may be `in`) with `settings`,
// which the instance has already run through the threshold link: through the
// pooled stream when it is free, else through a spare one on the calling
// thread alone, as when no threads can be started. When memory runs short
// the frame passes through unchanged.
void FilterFrei0rFrame(FrameStreams& streams, const kit::Settings& settings, const uint32_t* in, uint32_t* out) noexcept;

}  // namespace morvinta::frei0r

#endif  // MORVINTA_FREI0R_FRAME_STREAMS_H
