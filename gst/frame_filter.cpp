#include "frame_filter.h"

#include "morvinta/kit/pool.h"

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

// Starts the pool again when the thread count changed. Threads that will
// not start leave the calling thread to filter alone.
void MatchPool(FrameFilter& filter, int32_t requested, std::string& notice) {
    if (requested == filter.poolRequest) return;
    filter.poolRequest = requested;
    const int32_t threads = kit::ThreadsFor(requested);
    std::string error;
    if (!kit::StartStreamPool(filter.stream, threads, error)) {
        notice = "could not start " + std::to_string(threads) + " threads (" + error + "); filtering on one thread";
    }
}

}  // namespace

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
    filter.traits = &traits;
    const kit::ImageFormat format = KitFormat(traits, width, height, fullRange);
    const kit::StreamStatus status = kit::OpenStream(filter.stream, format, kit::LinkRule::EveryFrame);
    if (status == kit::StreamStatus::Done) return true;
    // Refused before anything is allocated for the caps.
    if (status == kit::StreamStatus::TooLarge) {
        problem = "it takes frames of up to " + std::to_string(kit::kMaxFramePixels) + " pixels, not " +
                  std::to_string(width) + "x" + std::to_string(height) + "; scale the video down before it";
        return false;
    }
    const char* formatProblem = kit::FormatProblem(format);
    problem = status == kit::StreamStatus::BadFormat && formatProblem != nullptr ? formatProblem
                                                                                  : kit::StreamStatusText(status);
    return false;
}

void ReleaseFilterResources(FrameFilter& filter) {
    kit::ReleaseStreamResources(filter.stream);
    filter.poolRequest = -1;
}

bool FilterGstFrame(FrameFilter& filter, RequestedSettings& settings, const GstVideoFrame& in, GstVideoFrame& out,
                 std::string& problem, std::string& notice) {
    if (!filter.stream.open) {
        problem = "no format was negotiated";
        return false;
    }
    // Values set together (a preset) count as the first frame's: each as handed.
    if (settings.thresholdsTogether) kit::TakeNextThresholdsAsGiven(filter.stream);
    MatchPool(filter, settings.threads, notice);
    // In place when `out` is `in`: the stream keeps the copy it needs.
    kit::Settings used{};
    const kit::StreamStatus status = kit::FilterFrame(filter.stream, settings.filter, AsInput(FramePlanes(in, *filter.traits)),
                                                      FramePlanes(out, *filter.traits), &used);
    if (status != kit::StreamStatus::Done) {
        problem = kit::StreamStatusText(status);
        return false;
    }
    settings.filter = used;
    return true;
}

}  // namespace morvinta::gst
