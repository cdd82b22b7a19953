// The threads and buffers one instance filters its frames with: a pool of
// its own, started at the first frame, with a strip buffer per pool thread,
// and spare buffers for updates that arrive while another has the pool (MLT
// updates one instance from several threads at once, a slice each).
#ifndef MORVINTA_FREI0R_FRAME_WORKERS_H
#define MORVINTA_FREI0R_FRAME_WORKERS_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "morvinta/kernel_levels.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/pool.h"
#include "morvinta/kit/settings.h"
#include "morvinta/kit/strips.h"

namespace morvinta::frei0r {

struct FrameWorkers {
    std::mutex poolInUse;  // held by the one update that has the pool, and guards:
    bool poolStarted = false;
    kit::ThreadPool pool;
    kit::StripBufferSet poolBuffers;  // one per pool thread

    std::mutex sparesLock;  // guards:
    std::vector<std::unique_ptr<kit::StripBuffer>> spares;
};

// What an instance knows about its frames, fixed at its creation.
struct FrameFormat {
    const kit::Converter* converter;   // packed 8-bit RGBA of the instance's size
    const engine::KernelLevel* level;  // the fastest the CPU has, asked once
};

// Filters one frame from `in` into `out` (which may be `in`) with `settings`,
// on the pool when it is free and on the calling thread when it is not, or
// when no threads can be started. When memory runs short the frame passes
// through unchanged.
void FilterFrame(FrameWorkers& workers, const FrameFormat& format, const kit::Settings& settings,
                 const uint32_t* in, uint32_t* out) noexcept;

// Ends the pool's threads; frames filtered afterwards start it again.
void StopFrameWorkers(FrameWorkers& workers) noexcept;

}  // namespace morvinta::frei0r

#endif  // MORVINTA_FREI0R_FRAME_WORKERS_H
