#include "element_filter.h"

namespace morvinta::gst {
namespace {

// Planes and strides as the library wants them: Y, Cb and Cr for the planar
// layouts, Y and the Cb Cr pairs for the semi-planar ones. GStreamer finds
// each component's plane, so that YV12's swapped planes need no care; the
// pairs start where Cb does.
template <typename Pointer>
void FramePlanes(const GstVideoFrame& frame, int32_t planes, Pointer (&data)[MORVINTA_MAX_PLANES],
                 ptrdiff_t (&strides)[MORVINTA_MAX_PLANES]) {
    for (int32_t c = 0; c < MORVINTA_MAX_PLANES; ++c) {
        data[c] = nullptr;
        strides[c] = 0;
    }
    for (int32_t c = 0; c < planes; ++c) {
        data[c] = static_cast<Pointer>(GST_VIDEO_FRAME_COMP_DATA(&frame, c));
        strides[c] = GST_VIDEO_FRAME_COMP_STRIDE(&frame, c);
    }
}

// Makes the filter again when the thread count changed, or when there is
// none. A system that will not start the threads leaves the filter on the
// streaming thread alone, which filters the same.
int MatchFilter(ElementFilter& filter, int32_t threads, std::string& notice) {
    if (filter.filter != nullptr && threads == filter.threads) return MORVINTA_OK;
    morvinta_filter_free(filter.filter);
    filter.filter = nullptr;
    filter.threads = -1;
    morvinta_filter_options options;
    morvinta_filter_options_default(&options, MORVINTA_API_VERSION);
    options.threads = threads;
    const int made = morvinta_filter_new(&filter.filter, &filter.format, &options);
    if (made != MORVINTA_OK) return made;
    filter.threads = threads;
    const int running = morvinta_filter_threads(filter.filter);
    if (threads > 1 && running < threads) {
        notice = "could not start " + std::to_string(threads) + " threads; filtering on " + std::to_string(running);
    }
    return MORVINTA_OK;
}

}  // namespace

ElementFilter::~ElementFilter() {
    morvinta_filter_free(filter);
    morvinta_link_free(link);
}

morvinta_layout LayoutOf(const FormatTraits& traits) {
    if (traits.mono) return MORVINTA_MONO;
    if (traits.semiPlanar) return traits.chromaShiftY != 0 ? MORVINTA_NV12 : MORVINTA_NV16;
    if (traits.chromaShiftX == 0) return MORVINTA_YUV444;
    return traits.chromaShiftY != 0 ? MORVINTA_YUV420 : MORVINTA_YUV422;
}

bool SetFilterFormat(ElementFilter& filter, const FormatTraits& traits, int32_t width, int32_t height, bool fullRange,
                     std::string& problem) {
    morvinta_format format;
    morvinta_format_default(&format, MORVINTA_API_VERSION);
    format.layout = LayoutOf(traits);
    format.width = width;
    format.height = height;
    format.bit_depth = traits.bitDepth;
    format.full_range = fullRange ? 1 : 0;
    format.sample_shift = traits.sampleShift;
    ReleaseFilterResources(filter);
    filter.traits = nullptr;
    if (const char* why = morvinta_format_problem(&format)) {
        problem = std::string("a ") + std::to_string(width) + "x" + std::to_string(height) + " " + traits.name +
                  " frame: " + why + " (videoscale or videoconvert before it make a frame it takes)";
        return false;
    }
    filter.traits = &traits;
    filter.format = format;
    return true;
}

void ReleaseFilterResources(ElementFilter& filter) {
    morvinta_filter_free(filter.filter);
    filter.filter = nullptr;
    filter.threads = -1;
}

bool FilterMappedFrame(ElementFilter& filter, const RequestedSettings& taken, morvinta_settings& used,
                       const GstVideoFrame& in, GstVideoFrame& out, std::string& problem, std::string& notice) {
    if (filter.traits == nullptr) {
        problem = "no format was negotiated";
        return false;
    }
    if (filter.link == nullptr && morvinta_link_new(&filter.link) != MORVINTA_OK) {
        problem = "not enough memory";
        return false;
    }
    morvinta_settings handed = taken.filter;
    // The values set before the first frame were given at once, as the
    // tool's options are: a threshold set alone sets the other as well.
    if (!filter.linkSeen) morvinta_settings_link_given(&handed, taken.givenA ? 1 : 0, taken.givenB ? 1 : 0);
    // Values set together (a preset) are used as they are.
    if (taken.thresholdsTogether) morvinta_link_reset(filter.link);
    used = handed;
    int error = morvinta_link_next(filter.link, &handed, &used);
    if (error == MORVINTA_OK) {
        filter.linkSeen = true;
        error = MatchFilter(filter, taken.threads, notice);
    }
    if (error == MORVINTA_OK) {
        morvinta_settings linked = used;
        linked.link_thresholds = 0;
        const unsigned char* inPlanes[MORVINTA_MAX_PLANES];
        unsigned char* outPlanes[MORVINTA_MAX_PLANES];
        ptrdiff_t inStrides[MORVINTA_MAX_PLANES], outStrides[MORVINTA_MAX_PLANES];
        const int32_t planes = morvinta_layout_planes(filter.format.layout);
        FramePlanes(in, planes, inPlanes, inStrides);
        FramePlanes(out, planes, outPlanes, outStrides);
        // In place when `out` is `in`: the library keeps the copy it needs.
        error = morvinta_filter_process(filter.filter, &linked, inPlanes, inStrides, outPlanes, outStrides);
    }
    if (error != MORVINTA_OK) {
        problem = morvinta_error_string(error);
        return false;
    }
    return true;
}

}  // namespace morvinta::gst
