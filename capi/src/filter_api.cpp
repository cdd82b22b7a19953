// Filters: a stream of the kit, opened once for a format, with a pool of
// its own and the threshold link's memory, and each picture checked here
// before the stream sees it.
#include <cstdint>
#include <new>
#include <string>

#include "errors.h"
#include "link_api.h"
#include "morvinta/kit/image.h"
#include "morvinta/kit/pool.h"
#include "morvinta/kit/stream.h"
#include "morvinta/morvinta.h"
#include "records.h"

namespace kit = morvinta::kit;

struct morvinta_filter {
    kit::Stream stream;
    morvinta::schema::ThresholdLink link{};
    morvinta::capi::Values used = morvinta::capi::DefaultValues();  // what the last call filtered with
};

namespace morvinta::capi {
namespace {

// Options of a known version; fields its minor lacks keep their defaults.
struct Options {
    int threads = 0;
};

int ReadOptions(const morvinta_filter_options* given, Options& out) {
    Options options;
    if (given != nullptr) {
        if (!KnownVersion(given->version)) return MORVINTA_ERROR_BAD_VERSION;
        options.threads = given->threads;
    }
    if (options.threads < 0 || options.threads > kit::kMaxThreads) return MORVINTA_ERROR_BAD_THREADS;
    out = options;
    return MORVINTA_OK;
}

// A request of 0 asks for one thread per core, but no more than the picture
// has chroma rows to share out: each strip is at least one of them.
int32_t ThreadsToStart(const kit::ImageFormat& format, int threads) {
    if (threads != 0) return kit::ThreadsFor(threads);
    const int32_t rows = kit::PlaneRows(format, kit::PlaneCount(format.layout) - 1);
    const int32_t cores = kit::ThreadsFor(0);
    return rows < cores ? rows : cores;
}

int OpenFilter(kit::Stream& stream, const morvinta_format& format, const morvinta_filter_options* given) {
    Options options;
    const int read = ReadOptions(given, options);
    if (read != MORVINTA_OK) return read;
    kit::ImageFormat converted{};
    const int problem = ToKitFormat(format, converted);
    if (problem != MORVINTA_OK) return problem;
    // The link runs here, before the stream: the stream takes the values as
    // they are to be used.
    const int opened = ErrorOf(kit::OpenStream(stream, converted, kit::LinkRule::AsGiven));
    if (opened != MORVINTA_OK) return opened;
    // A system that will not start the threads leaves the stream on the
    // calling thread alone, which filters the same; morvinta_filter_threads
    // tells the caller.
    std::string ignored;
    kit::StartStreamPool(stream, ThreadsToStart(converted, options.threads), ignored);
    return MORVINTA_OK;
}

bool PlanesPresent(const kit::ImageFormat& format, const unsigned char* const planes[MORVINTA_MAX_PLANES]) {
    for (int32_t plane = 0; plane < kit::PlaneCount(format.layout); ++plane) {
        if (planes[plane] == nullptr) return false;
    }
    return true;
}

kit::ImageIn ImageInOf(const unsigned char* const planes[MORVINTA_MAX_PLANES],
                       const ptrdiff_t strides[MORVINTA_MAX_PLANES]) {
    return kit::ImageIn{{planes[0], planes[1], planes[2]}, {strides[0], strides[1], strides[2]}};
}

kit::ImageOut ImageOutOf(unsigned char* const planes[MORVINTA_MAX_PLANES],
                         const ptrdiff_t strides[MORVINTA_MAX_PLANES]) {
    return kit::ImageOut{{planes[0], planes[1], planes[2]}, {strides[0], strides[1], strides[2]}};
}

// The handed settings, checked: MORVINTA_OK with the values, or the code.
int HandedValues(const morvinta_settings& settings, Values& out) {
    if (!KnownVersion(settings.version)) return MORVINTA_ERROR_BAD_VERSION;
    const Values values = ReadValues(settings);
    if (FirstOutOfRange(values) >= 0) return MORVINTA_ERROR_BAD_SETTING;
    out = values;
    return MORVINTA_OK;
}

}  // namespace
}  // namespace morvinta::capi

namespace capi = morvinta::capi;

extern "C" {

void morvinta_filter_options_default(morvinta_filter_options* options, unsigned version) {
    if (options == nullptr || (version >> 8) != MORVINTA_API_VERSION_MAJOR) return;
    options->version = capi::KnownVersion(version) ? version : MORVINTA_API_VERSION;
    options->threads = 0;
}

int morvinta_filter_new(morvinta_filter** filter, const morvinta_format* format,
                        const morvinta_filter_options* options) {
    if (filter == nullptr || format == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    return capi::Guarded([&]() -> int {
        morvinta_filter* made = new (std::nothrow) morvinta_filter;
        if (made == nullptr) return MORVINTA_ERROR_NO_MEMORY;
        const int opened = capi::Guarded([&]() -> int { return capi::OpenFilter(made->stream, *format, options); });
        if (opened != MORVINTA_OK) {
            delete made;
            return opened;
        }
        *filter = made;
        return MORVINTA_OK;
    });
}

int morvinta_filter_process(morvinta_filter* filter, const morvinta_settings* settings,
                            const unsigned char* const in_planes[MORVINTA_MAX_PLANES],
                            const ptrdiff_t in_strides[MORVINTA_MAX_PLANES],
                            unsigned char* const out_planes[MORVINTA_MAX_PLANES],
                            const ptrdiff_t out_strides[MORVINTA_MAX_PLANES]) {
    if (filter == nullptr || settings == nullptr || in_planes == nullptr || in_strides == nullptr ||
        out_planes == nullptr || out_strides == nullptr) {
        return MORVINTA_ERROR_NULL_POINTER;
    }
    capi::Values handed{};
    const int checked = capi::HandedValues(*settings, handed);
    if (checked != MORVINTA_OK) return checked;
    const kit::ImageFormat& format = filter->stream.converter.format;
    if (!capi::PlanesPresent(format, in_planes) || !capi::PlanesPresent(format, out_planes)) {
        return MORVINTA_ERROR_NULL_POINTER;
    }
    // The link moves on only once the picture is filtered.
    morvinta::schema::ThresholdLink link = filter->link;
    const capi::Values used = capi::NextValues(link, handed);
    return capi::Guarded([&]() -> int {
        const int done = capi::ErrorOf(kit::FilterFrame(filter->stream, capi::ToKitSettings(used),
                                                        capi::ImageInOf(in_planes, in_strides),
                                                        capi::ImageOutOf(out_planes, out_strides)));
        if (done == MORVINTA_OK) {
            filter->link = link;
            filter->used = used;
        }
        return done;
    });
}

int morvinta_filter_settings(const morvinta_filter* filter, morvinta_settings* settings) {
    if (filter == nullptr || settings == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    if (!capi::KnownVersion(settings->version)) return MORVINTA_ERROR_BAD_VERSION;
    capi::WriteValues(filter->used, *settings);
    return MORVINTA_OK;
}

void morvinta_filter_link_reset(morvinta_filter* filter) {
    if (filter != nullptr) filter->link = morvinta::schema::ThresholdLink{};
}

int morvinta_filter_threads(const morvinta_filter* filter) { return filter == nullptr ? 0 : filter->stream.threads; }

void morvinta_filter_free(morvinta_filter* filter) {
    capi::Guarded([&]() -> int {
        delete filter;
        return MORVINTA_OK;
    });
}

int morvinta_filter_packed(const morvinta_format* format, const morvinta_settings* settings, const unsigned char* in,
                           unsigned char* out, const morvinta_filter_options* options) {
    if (format == nullptr || settings == nullptr || in == nullptr || out == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    capi::Values handed{};
    const int checked = capi::HandedValues(*settings, handed);
    if (checked != MORVINTA_OK) return checked;
    return capi::Guarded([&]() -> int {
        kit::Stream stream;
        const int opened = capi::OpenFilter(stream, *format, options);
        if (opened != MORVINTA_OK) return opened;
        const kit::ImageFormat& converted = stream.converter.format;
        return capi::ErrorOf(kit::FilterFrame(stream, capi::ToKitSettings(handed), kit::PackedImageIn(converted, in),
                                              kit::PackedImageOut(converted, out)));
    });
}

}  // extern "C"
