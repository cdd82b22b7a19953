#include "frame_workers.h"

#include <cstring>
#include <string>
#include <thread>

#include "morvinta/filter_table.h"
#include "morvinta/kit/image.h"

namespace morvinta::frei0r {
namespace {

// As many threads as cores, but no more than the strips a frame of this size
// can be cut into: the slices MLT hands over are often a single strip.
int32_t PoolSize(const kit::ImageFormat& format) {
    const unsigned cores = std::thread::hardware_concurrency();
    const kit::Settings lightest = kit::DefaultSettings(*GetFilterTable());
    const int32_t strips = kit::StripCount(format.height, kit::ChooseStripRows(format, lightest));
    const int32_t threads = cores == 0 ? 1 : (cores > 256 ? 256 : static_cast<int32_t>(cores));
    return strips < threads ? (strips < 1 ? 1 : strips) : threads;
}

// Starts the pool the first time; a pool whose threads cannot be started
// stays one of the calling thread alone.
void StartPoolOnce(FrameWorkers& workers, const kit::ImageFormat& format) {
    if (workers.poolStarted) return;
    workers.poolStarted = true;
    std::string error;
    kit::StartThreadPool(workers.pool, PoolSize(format), error);
}

kit::StripJob MakeJob(const FrameFormat& format, const kit::Settings& settings, const uint8_t* in, uint8_t* out,
                      int32_t stripRows) {
    const kit::ImageFormat& image = format.converter->format;
    kit::StripJob job{};
    job.converter = format.converter;
    job.kernels = &kit::ConversionKernelsAt(*format.level);
    job.input = kit::PackedImageIn(image, in);
    job.output = kit::PackedImageOut(image, out);
    job.settings = settings;
    job.level = format.level;
    job.stripRows = stripRows;
    return job;
}

// The pool's turn: all its threads, each with its own buffer.
bool FilterOnPool(FrameWorkers& workers, kit::StripJob job) {
    const kit::ImageFormat& image = job.converter->format;
    StartPoolOnce(workers, image);
    if (!kit::ReserveStripBuffers(workers.poolBuffers, workers.pool.count, image.width,
                                  kit::StripBufferRows(job.stripRows, job.settings))) {
        return false;
    }
    job.buffers = workers.poolBuffers.buffers.get();
    job.bufferCount = workers.pool.count;
    return kit::ProcessInStrips(job, kit::RunStripsOnPool, &workers.pool) == kit::StripStatus::Done;
}

// The pool is busy with another update: this one works alone, with a spare
// buffer taken for the time being.
bool FilterAlone(FrameWorkers& workers, kit::StripJob job) {
    std::unique_ptr<kit::StripBuffer> buffer;
    {
        std::lock_guard<std::mutex> hold(workers.sparesLock);
        if (!workers.spares.empty()) {
            buffer = std::move(workers.spares.back());
            workers.spares.pop_back();
        }
    }
    if (!buffer) buffer.reset(new kit::StripBuffer);
    bool done = false;
    if (kit::ReserveStripBuffer(*buffer, job.converter->format.width,
                                kit::StripBufferRows(job.stripRows, job.settings))) {
        job.buffers = buffer.get();
        job.bufferCount = 1;
        done = kit::ProcessInStrips(job, kit::RunStripsInTurn, nullptr) == kit::StripStatus::Done;
    }
    std::lock_guard<std::mutex> hold(workers.sparesLock);
    workers.spares.push_back(std::move(buffer));
    return done;
}

bool Filter(FrameWorkers& workers, const FrameFormat& format, const kit::Settings& settings, const uint8_t* in,
            uint8_t* out) {
    const int32_t stripRows = kit::ChooseStripRows(format.converter->format, settings);
    const kit::StripJob job = MakeJob(format, settings, in, out, stripRows);
    std::unique_lock<std::mutex> pool(workers.poolInUse, std::try_to_lock);
    if (pool.owns_lock()) return FilterOnPool(workers, job);
    return FilterAlone(workers, job);
}

}  // namespace

void FilterFrame(FrameWorkers& workers, const FrameFormat& format, const kit::Settings& settings,
                 const uint32_t* in, uint32_t* out) noexcept {
    const size_t bytes = kit::PackedImageBytes(format.converter->format);
    const uint8_t* source = reinterpret_cast<const uint8_t*>(in);
    uint8_t* target = reinterpret_cast<uint8_t*>(out);
    bool done = false;
    try {
        if (source == target) {
            // Strips read their halos from the input while others write, so
            // an update in place works from a copy.
            const std::vector<uint8_t> copy(source, source + bytes);
            done = Filter(workers, format, settings, copy.data(), target);
        } else {
            done = Filter(workers, format, settings, source, target);
        }
    } catch (...) {
        done = false;
    }
    if (!done && source != target) std::memcpy(target, source, bytes);
}

void StopFrameWorkers(FrameWorkers& workers) noexcept {
    std::lock_guard<std::mutex> hold(workers.poolInUse);
    kit::StopThreadPool(workers.pool);
    workers.poolStarted = false;
}

}  // namespace morvinta::frei0r
