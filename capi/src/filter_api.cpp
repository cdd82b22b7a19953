// Filters: a stream of the kit, opened once for a format, with a pool of
// its own, and each picture checked here before the stream sees it.
#include <cstdint>
#include <new>
#include <string>

#include "errors.h"
#include "morvinta/schema/settings_schema.h"
#include "morvinta/kit/image.h"
#include "morvinta/kit/pool.h"
#include "morvinta/kit/stream.h"
#include "morvinta/morvinta.h"
#include "records.h"

namespace kit = morvinta::kit;

struct morvinta_filter {
    kit::Stream stream;
};

namespace morvinta::capi {
namespace {

// A request of 0 asks for one thread per core, but no more than the picture
// has chroma rows to share out: each strip is at least one of them.
int32_t ThreadsToStart(const kit::ImageFormat& format, int threads) {
    if (threads != 0) return kit::ThreadsFor(threads);
    const int32_t rows = kit::PlaneRows(format, kit::PlaneCount(format.layout) - 1);
    const int32_t cores = kit::ThreadsFor(0);
    return rows < cores ? rows : cores;
}

int OpenFilter(kit::Stream& stream, const morvinta_format& format, int threads, kit::LinkRule link) {
    if (threads < 0 || threads > kit::kMaxThreads) return MORVINTA_ERROR_BAD_THREADS;
    kit::ImageFormat converted{};
    const int problem = ToKitFormat(format, converted);
    if (problem != MORVINTA_OK) return problem;
    const int opened = ErrorOf(kit::OpenStream(stream, converted, link));
    if (opened != MORVINTA_OK) return opened;
    // A system that will not start the threads leaves the stream on the
    // calling thread alone, which filters the same; morvinta_filter_threads
    // tells the caller.
    std::string ignored;
    kit::StartStreamPool(stream, ThreadsToStart(converted, threads), ignored);
    return MORVINTA_OK;
}

bool PlanesPresent(const kit::ImageFormat& format, const unsigned char* const planes[3]) {
    for (int32_t plane = 0; plane < kit::PlaneCount(format.layout); ++plane) {
        if (planes[plane] == nullptr) return false;
    }
    return true;
}

}  // namespace
}  // namespace morvinta::capi

namespace capi = morvinta::capi;

extern "C" {

int morvinta_filter_new(morvinta_filter** filter, const morvinta_format* format, int threads) {
    if (filter == nullptr || format == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    return capi::Guarded([&]() -> int {
        morvinta_filter* made = new (std::nothrow) morvinta_filter;
        if (made == nullptr) return MORVINTA_ERROR_NO_MEMORY;
        const int opened = capi::Guarded(
            [&]() -> int { return capi::OpenFilter(made->stream, *format, threads, kit::LinkRule::EveryFrame); });
        if (opened != MORVINTA_OK) {
            delete made;
            return opened;
        }
        *filter = made;
        return MORVINTA_OK;
    });
}

int morvinta_filter_process(morvinta_filter* filter, const morvinta_settings* settings,
                            const unsigned char* const in_planes[3], const ptrdiff_t in_strides[3],
                            unsigned char* const out_planes[3], const ptrdiff_t out_strides[3]) {
    if (filter == nullptr || settings == nullptr || in_planes == nullptr || in_strides == nullptr ||
        out_planes == nullptr || out_strides == nullptr) {
        return MORVINTA_ERROR_NULL_POINTER;
    }
    kit::Settings handed{};
    if (!capi::ToKitSettings(*settings, handed)) return MORVINTA_ERROR_BAD_SETTING;
    const kit::ImageFormat& format = filter->stream.converter.format;
    if (!capi::PlanesPresent(format, in_planes) || !capi::PlanesPresent(format, out_planes)) {
        return MORVINTA_ERROR_NULL_POINTER;
    }
    const kit::ImageIn input{{in_planes[0], in_planes[1], in_planes[2]}, {in_strides[0], in_strides[1], in_strides[2]}};
    const kit::ImageOut output{{out_planes[0], out_planes[1], out_planes[2]},
                               {out_strides[0], out_strides[1], out_strides[2]}};
    return capi::Guarded(
        [&]() -> int { return capi::ErrorOf(kit::FilterFrame(filter->stream, handed, input, output)); });
}

int morvinta_filter_settings(const morvinta_filter* filter, morvinta_settings* settings) {
    if (filter == nullptr || settings == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    *settings = capi::FromKitSettings(filter->stream.last);
    return MORVINTA_OK;
}

int morvinta_filter_written_back(morvinta_filter* filter, int setting, int value) {
    if (filter == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    if (setting != MORVINTA_SETTING_THRESHOLD_A && setting != MORVINTA_SETTING_THRESHOLD_B) {
        return MORVINTA_ERROR_BAD_SETTING;
    }
    const morvinta::schema::SettingId which = static_cast<morvinta::schema::SettingId>(setting);
    if (!morvinta::schema::InRange(morvinta::schema::Setting(which), value)) return MORVINTA_ERROR_BAD_SETTING;
    static_assert(int{MORVINTA_SETTING_THRESHOLD_A} == static_cast<int>(morvinta::schema::SettingId::ThresholdA) &&
                      int{MORVINTA_SETTING_THRESHOLD_B} == static_cast<int>(morvinta::schema::SettingId::ThresholdB),
                  "the API numbers the thresholds as the settings table");
    kit::NoteThresholdWrittenBack(filter->stream, which, value);
    return MORVINTA_OK;
}

int morvinta_filter_threads(const morvinta_filter* filter) { return filter == nullptr ? 0 : filter->stream.threads; }

void morvinta_filter_free(morvinta_filter* filter) {
    capi::Guarded([&]() -> int {
        delete filter;
        return MORVINTA_OK;
    });
}

int morvinta_filter_packed(const morvinta_format* format, const morvinta_settings* settings, const unsigned char* in,
                           unsigned char* out, int threads) {
    if (format == nullptr || settings == nullptr || in == nullptr || out == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    kit::Settings handed{};
    if (!capi::ToKitSettings(*settings, handed)) return MORVINTA_ERROR_BAD_SETTING;
    return capi::Guarded([&]() -> int {
        kit::Stream stream;
        const int opened = capi::OpenFilter(stream, *format, threads, kit::LinkRule::AsGiven);
        if (opened != MORVINTA_OK) return opened;
        const kit::ImageFormat& converted = stream.converter.format;
        return capi::ErrorOf(kit::FilterFrame(stream, handed, kit::PackedImageIn(converted, in),
                                              kit::PackedImageOut(converted, out)));
    });
}

}  // extern "C"
