// The library's filters one instance filters its frames through: one that
// runs on threads of its own, made at the first frame, and spare ones on the
// calling thread, for updates that arrive while another has the threaded one
// (MLT updates one instance from several threads at once, a slice each).
#ifndef MORVINTA_FREI0R_FRAME_FILTERS_H
#define MORVINTA_FREI0R_FRAME_FILTERS_H

#include <cstdint>
#include <mutex>
#include <vector>

#include "morvinta/morvinta.h"

namespace morvinta::frei0r {

struct FrameFilters {
    morvinta_format format{};  // packed 8-bit RGBA of the instance's size

    std::mutex threadedInUse;  // held by the one update that has the threaded filter, and guards:
    bool threadedTried = false;
    morvinta_filter* threaded = nullptr;

    std::mutex sparesLock;                 // guards:
    std::vector<morvinta_filter*> spares;  // each used by one update at a time

    FrameFilters() = default;
    FrameFilters(const FrameFilters&) = delete;
    FrameFilters& operator=(const FrameFilters&) = delete;
    ~FrameFilters();  // frees the filters, whose threads stop as they go
};

// Makes one spare filter for frames of width x height; no thread starts yet.
// False for a frame the library does not take or when memory runs out.
bool OpenFrameFilters(FrameFilters& filters, int32_t width, int32_t height) noexcept;

// Filters one frame from `in` into `out` (which may be `in`) with `settings`,
// which the instance has already run through its threshold link (their
// link_thresholds is 0): on the threaded filter when it is free, else on a
// spare one on the calling thread alone. When memory runs short the frame
// passes through unchanged.
void FilterInstanceFrame(FrameFilters& filters, const morvinta_settings& settings, const uint32_t* in,
                         uint32_t* out) noexcept;

}  // namespace morvinta::frei0r

#endif  // MORVINTA_FREI0R_FRAME_FILTERS_H
