#include "frame_filters.h"

#include <cstring>

namespace morvinta::frei0r {
namespace {

morvinta_filter* NewFilter(const morvinta_format& format, int threads) {
    morvinta_filter_options options;
    morvinta_filter_options_default(&options, MORVINTA_API_VERSION);
    options.threads = threads;
    morvinta_filter* filter = nullptr;
    return morvinta_filter_new(&filter, &format, &options) == MORVINTA_OK ? filter : nullptr;
}

bool Filter(morvinta_filter* filter, const morvinta_format& format, const morvinta_settings& settings,
            const uint8_t* in, uint8_t* out) {
    const ptrdiff_t stride = ptrdiff_t{4} * format.width;
    const unsigned char* const inPlanes[MORVINTA_MAX_PLANES] = {in, nullptr, nullptr, nullptr};
    unsigned char* const outPlanes[MORVINTA_MAX_PLANES] = {out, nullptr, nullptr, nullptr};
    const ptrdiff_t strides[MORVINTA_MAX_PLANES] = {stride, 0, 0, 0};
    return morvinta_filter_process(filter, &settings, inPlanes, strides, outPlanes, strides) == MORVINTA_OK;
}

// The threaded filter's turn: made the first time, with a thread for each
// core (no more than the frame has rows to share out); should the system
// refuse them, it works on the calling thread alone. When it cannot be made
// the update works on a spare.
bool FilterThreaded(FrameFilters& filters, const morvinta_settings& settings, const uint8_t* in, uint8_t* out);

// Another update has the threaded filter: this one works alone, on a spare
// filter taken for the time being.
bool FilterAlone(FrameFilters& filters, const morvinta_settings& settings, const uint8_t* in, uint8_t* out) {
    morvinta_filter* spare = nullptr;
    {
        std::lock_guard<std::mutex> hold(filters.sparesLock);
        if (!filters.spares.empty()) {
            spare = filters.spares.back();
            filters.spares.pop_back();
        }
    }
    if (spare == nullptr) spare = NewFilter(filters.format, 1);
    if (spare == nullptr) return false;
    const bool done = Filter(spare, filters.format, settings, in, out);
    try {
        std::lock_guard<std::mutex> hold(filters.sparesLock);
        filters.spares.push_back(spare);
    } catch (...) {
        morvinta_filter_free(spare);  // no room to keep it: the next update makes another
    }
    return done;
}

bool FilterThreaded(FrameFilters& filters, const morvinta_settings& settings, const uint8_t* in, uint8_t* out) {
    if (!filters.threadedTried) {
        filters.threadedTried = true;
        filters.threaded = NewFilter(filters.format, 0);
    }
    if (filters.threaded == nullptr) return FilterAlone(filters, settings, in, out);
    return Filter(filters.threaded, filters.format, settings, in, out);
}

}  // namespace

FrameFilters::~FrameFilters() {
    morvinta_filter_free(threaded);
    for (morvinta_filter* spare : spares) morvinta_filter_free(spare);
}

bool OpenFrameFilters(FrameFilters& filters, int32_t width, int32_t height) noexcept {
    morvinta_format_default(&filters.format, MORVINTA_API_VERSION);
    filters.format.layout = MORVINTA_RGBA;
    filters.format.width = width;
    filters.format.height = height;
    try {
        morvinta_filter* spare = NewFilter(filters.format, 1);
        if (spare == nullptr) return false;
        filters.spares.push_back(spare);
        return true;
    } catch (...) {
        return false;
    }
}

void FilterInstanceFrame(FrameFilters& filters, const morvinta_settings& settings, const uint32_t* in,
                         uint32_t* out) noexcept {
    const uint8_t* source = reinterpret_cast<const uint8_t*>(in);
    uint8_t* target = reinterpret_cast<uint8_t*>(out);
    bool done = false;
    try {
        // In place when `out` is `in`: the library keeps the copy it needs.
        std::unique_lock<std::mutex> threaded(filters.threadedInUse, std::try_to_lock);
        done = threaded.owns_lock() ? FilterThreaded(filters, settings, source, target)
                                    : FilterAlone(filters, settings, source, target);
    } catch (...) {
        done = false;
    }
    if (!done && source != target) std::memcpy(target, source, morvinta_packed_size(&filters.format));
}

}  // namespace morvinta::frei0r
