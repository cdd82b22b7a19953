#include "frame_filter.h"

#include <cstring>
#include <new>
#include <thread>

#include "morvinta/filter_table.h"
#include "morvinta/kernel_levels.h"

namespace morvinta::gst {
namespace {

kit::Layout LayoutOf(const FormatTraits& traits) {
    if (traits.mono) return kit::Layout::Mono;
    if (traits.semiPlanar) return traits.chromaShiftY != 0 ? kit::Layout::Nv12 : kit::Layout::Nv16;
    if (traits.chromaShiftX == 0) return kit::Layout::Yuv444;
    return traits.chromaShiftY != 0 ? kit::Layout::Yuv420 : kit::Layout::Yuv422;
}

// Y, Cb and Cr as the frame holds them; GStreamer finds each component's
// plane, so that YV12's swapped planes and NV12's shared one need no care.
kit::ImageOut FramePlanes(const GstVideoFrame& frame, const FormatTraits& traits) {
    kit::ImageOut image{{nullptr, nullptr, nullptr}, {0, 0, 0}};
    const int32_t planes = traits.mono ? 1 : traits.semiPlanar ? 2 : 3;
    for (int32_t c = 0; c < planes; ++c) {
        image.planes[c] = static_cast<uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, c));
        image.strides[c] = GST_VIDEO_FRAME_COMP_STRIDE(&frame, c);
    }
    return image;
}

kit::ImageIn AsInput(const kit::ImageOut& image) {
    return kit::ImageIn{{image.planes[0], image.planes[1], image.planes[2]},
                        {image.strides[0], image.strides[1], image.strides[2]}};
}

bool SharesPlanes(const kit::ImageOut& a, const kit::ImageOut& b) {
    for (const uint8_t* plane : a.planes) {
        for (const uint8_t* other : b.planes) {
            if (plane != nullptr && plane == other) return true;
        }
    }
    return false;
}

// A copy of the frame's samples, packed, for the strips to read while they
// write into the frame itself.
bool KeepUnfiltered(FrameFilter& filter, const kit::ImageOut& frame, kit::ImageIn& copy) {
    const kit::ImageFormat& format = filter.converter.format;
    const size_t bytes = kit::PackedImageBytes(format);
    if (filter.unfilteredBytes < bytes) {
        filter.unfiltered.reset(new (std::nothrow) uint8_t[bytes]);
        filter.unfilteredBytes = filter.unfiltered ? bytes : 0;
        if (!filter.unfiltered) return false;
    }
    const kit::ImageOut packed = kit::PackedImageOut(format, filter.unfiltered.get());
    for (int32_t plane = 0; plane < kit::PlaneCount(format.layout); ++plane) {
        const size_t rowBytes = kit::PlaneRowBytes(format, plane);
        for (int32_t row = 0; row < kit::PlaneRows(format, plane); ++row) {
            std::memcpy(packed.planes[plane] + packed.strides[plane] * row,
                        frame.planes[plane] + frame.strides[plane] * row, rowBytes);
        }
    }
    copy = AsInput(packed);
    return true;
}

int32_t ThreadsFor(int32_t requested) {
    if (requested > 0) return requested;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int32_t>(cores > kMaxThreads ? kMaxThreads : cores);
}

// Starts the pool again when the thread count changed. Threads that will
// not start leave the calling thread to filter alone.
void MatchPool(FrameFilter& filter, int32_t requested, std::string& notice) {
    if (requested == filter.poolRequest) return;
    filter.poolRequest = requested;
    kit::StopThreadPool(filter.pool);
    std::string error;
    if (!kit::StartThreadPool(filter.pool, ThreadsFor(requested), error)) {
        notice = "could not start " + std::to_string(ThreadsFor(requested)) + " threads (" + error +
                 "); filtering on one thread";
    }
}

}  // namespace

FrameFilter::FrameFilter() {
    kit::InitLinkTracker(tracker, *GetFilterTable());
    // The first frame compares with the defaults, so that a lone threshold
    // set before playing carries the other one, as on the command line.
    kit::TrackFrameSettings(tracker, kit::DefaultSettings(*GetFilterTable()));
}

kit::ImageFormat KitFormat(const FormatTraits& traits, int32_t width, int32_t height, bool fullRange) {
    kit::ImageFormat format{};
    format.layout = LayoutOf(traits);
    format.width = width;
    format.height = height;
    format.bitDepth = traits.bitDepth;
    format.sampleBytes = traits.bitDepth > 8 ? 2 : 1;
    format.fullRange = fullRange;
    format.sampleShift = traits.sampleShift;
    return format;
}

bool SetFilterFormat(FrameFilter& filter, const FormatTraits& traits, int32_t width, int32_t height, bool fullRange,
                     std::string& problem) {
    filter.ready = false;
    filter.traits = &traits;
    const kit::ImageFormat format = KitFormat(traits, width, height, fullRange);
    switch (kit::InitConverter(filter.converter, format)) {
        case kit::ConverterStatus::Ready: filter.ready = true; return true;
        case kit::ConverterStatus::BadFormat: problem = kit::FormatProblem(format); return false;
        case kit::ConverterStatus::NoMemory: problem = "not enough memory for the conversion tables"; return false;
    }
    return false;
}

void ReleaseFilterResources(FrameFilter& filter) {
    kit::StopThreadPool(filter.pool);
    filter.poolRequest = -1;
    filter.buffers = kit::StripBufferSet{};
    filter.unfiltered.reset();
    filter.unfilteredBytes = 0;
}

bool FilterFrame(FrameFilter& filter, RequestedSettings& settings, const GstVideoFrame& in, GstVideoFrame& out,
                 std::string& problem, std::string& notice) {
    if (!filter.ready) {
        problem = "no format was negotiated";
        return false;
    }
    // Values set together count as the first frame's: each as handed.
    if (settings.thresholdsTogether) filter.tracker.primed = false;
    const kit::Settings used = kit::TrackFrameSettings(filter.tracker, settings.filter);
    settings.filter = used;
    MatchPool(filter, settings.threads, notice);

    const kit::ImageFormat& format = filter.converter.format;
    const int32_t stripRows = kit::ChooseStripRows(format, used);
    if (!kit::ReserveStripBuffers(filter.buffers, filter.pool.count, format.width, kit::StripBufferRows(stripRows, used))) {
        problem = "not enough memory for the strip buffers";
        return false;
    }
    const kit::ImageOut output = FramePlanes(out, *filter.traits);
    kit::ImageIn input = AsInput(FramePlanes(in, *filter.traits));
    if (SharesPlanes(FramePlanes(in, *filter.traits), output) && !KeepUnfiltered(filter, output, input)) {
        problem = "not enough memory for a copy of the frame";
        return false;
    }
    // Asked once a frame, never per strip.
    const engine::KernelLevel& level = engine::BestLevel(engine::QueryCpuFeatures());
    kit::StripJob job{};
    job.converter = &filter.converter;
    job.kernels = &kit::ConversionKernelsAt(level);
    job.input = input;
    job.output = output;
    job.descriptor = GetFilterTable();
    job.settings = used;
    job.level = &level;
    job.stripRows = stripRows;
    job.buffers = filter.buffers.buffers.get();
    job.bufferCount = filter.pool.count;
    if (kit::ProcessInStrips(job, kit::RunStripsOnPool, &filter.pool) != kit::StripStatus::Done) {
        problem = "the strips could not be set up for this frame";
        return false;
    }
    return true;
}

}  // namespace morvinta::gst
