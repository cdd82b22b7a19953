#include "frame_streams.h"

#include <cstring>
#include <string>

#include "morvinta/schema/settings_schema.h"
#include "morvinta/kit/pool.h"

namespace morvinta::frei0r {
namespace {

// As many threads as cores, but no more than the strips a frame of this size
// can be cut into: the slices MLT hands over are often a single strip.
int32_t PoolSize(const kit::ImageFormat& format) {
    const kit::Settings lightest = kit::DefaultSettings();
    const int32_t strips = kit::StripCount(format.height, kit::ChooseStripRows(format, lightest));
    const int32_t threads = kit::ThreadsFor(0);
    return strips < threads ? (strips < 1 ? 1 : strips) : threads;
}

bool Filter(kit::Stream& stream, const kit::Settings& settings, const kit::ImageFormat& format, const uint8_t* in,
            uint8_t* out) {
    return kit::FilterFrame(stream, settings, kit::PackedImageIn(format, in), kit::PackedImageOut(format, out)) ==
           kit::StreamStatus::Done;
}

// The pool's turn: started the first time; a pool whose threads cannot be
// started stays one of the calling thread alone.
bool FilterOnPool(FrameStreams& streams, const kit::Settings& settings, const uint8_t* in, uint8_t* out) {
    if (!streams.poolStarted) {
        streams.poolStarted = true;
        std::string error;
        kit::StartStreamPool(streams.pooled, PoolSize(streams.format), error);
    }
    return Filter(streams.pooled, settings, streams.format, in, out);
}

// Another update has the pool: this one works alone, through a spare stream
// taken for the time being.
bool FilterAlone(FrameStreams& streams, const kit::Settings& settings, const uint8_t* in, uint8_t* out) {
    std::unique_ptr<kit::Stream> spare;
    {
        std::lock_guard<std::mutex> hold(streams.sparesLock);
        if (!streams.spares.empty()) {
            spare = std::move(streams.spares.back());
            streams.spares.pop_back();
        }
    }
    if (!spare) {
        spare.reset(new kit::Stream);
        if (kit::OpenStream(*spare, streams.format, kit::LinkRule::AsGiven, streams.level) != kit::StreamStatus::Done) {
            return false;
        }
    }
    const bool done = Filter(*spare, settings, streams.format, in, out);
    std::lock_guard<std::mutex> hold(streams.sparesLock);
    streams.spares.push_back(std::move(spare));
    return done;
}

}  // namespace

bool OpenFrameStreams(FrameStreams& streams, int32_t width, int32_t height) noexcept {
    streams.format = kit::ImageFormat{kit::Layout::Rgba, width, height, 8, 1, false};
    streams.level = &engine::BestLevel(engine::QueryCpuFeatures());
    // The instance has settled the link for every update: frames take the
    // settings as given.
    return kit::OpenStream(streams.pooled, streams.format, kit::LinkRule::AsGiven, streams.level) ==
           kit::StreamStatus::Done;
}

void FilterFrei0rFrame(FrameStreams& streams, const kit::Settings& settings, const uint32_t* in, uint32_t* out) noexcept {
    const uint8_t* source = reinterpret_cast<const uint8_t*>(in);
    uint8_t* target = reinterpret_cast<uint8_t*>(out);
    bool done = false;
    try {
        // In place when `out` is `in`: the stream keeps the copy it needs.
        std::unique_lock<std::mutex> pool(streams.poolInUse, std::try_to_lock);
        done = pool.owns_lock() ? FilterOnPool(streams, settings, source, target)
                                : FilterAlone(streams, settings, source, target);
    } catch (...) {
        done = false;
    }
    if (!done && source != target) std::memcpy(target, source, kit::PackedImageBytes(streams.format));
}

}  // namespace morvinta::frei0r
