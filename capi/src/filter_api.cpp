// Filters: a stream of the kit, opened once for a format at an instruction
// set, on a pool of threads it holds (its own or one it shares), with the
// threshold link's memory; each picture is checked here before the stream
// sees it.
#include <cstdint>
#include <new>
#include <string>

#include "errors.h"
#include "filter_record.h"
#include "isa_api.h"
#include "link_api.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/image.h"
#include "morvinta/kit/pool.h"
#include "morvinta/kit/stream.h"
#include "morvinta/morvinta.h"
#include "records.h"

namespace kit = morvinta::kit;
namespace engine = morvinta::engine;

namespace morvinta::capi {
namespace {

// Options of a known version; fields its minor lacks keep their defaults.
struct Options {
    // Taken into account only when `pool` is null; a given pool brings its own threads.
    int threads = 0;
    int instructionSet = MORVINTA_ISA_BEST;
    morvinta_pool* pool = nullptr;
};

// Fills a local record and copies it out at the end, so a refused request leaves `out` as it was.
// Null `given` is a valid request and yields the defaults above.
int ReadOptions(const morvinta_filter_options* given, Options& out) {
    Options options;
    if (given != nullptr) {
        if (!KnownVersion(given->version)) return MORVINTA_ERROR_BAD_VERSION;
        options.threads = given->threads;
        // A record of minor 0 ends before these two fields, so they may be read only when its
        // version says they are there.
        if (MinorOf(given->version) >= 1) {
            options.instructionSet = given->instruction_set;
            options.pool = given->pool;
        }
    }
    // With a pool given, `threads` is neither checked nor used, so even a negative number passes
    // here.
    if (options.pool == nullptr && (options.threads < 0 || options.threads > kit::kMaxThreads)) {
        return MORVINTA_ERROR_BAD_THREADS;
    }
    out = options;
    return MORVINTA_OK;
}

// A request of 0 asks for one thread per core, but no more than the picture
// has chroma rows to share out: each strip is at least one of them.
int32_t ThreadsToStart(const kit::ImageFormat& format, int threads) {
    // An explicit request is not capped by the picture's rows; only the automatic count below is.
    if (threads != 0) return kit::ThreadsFor(threads);
    // The last plane is the one with the chroma rows, or the sole plane of a one-plane layout.
    // With 3 rows there and 8 cores the result is 3 threads; with 540 rows it is 8.
    const int32_t rows = kit::PlaneRows(format, kit::PlaneCount(format.layout) - 1);
    const int32_t cores = kit::ThreadsFor(0);
    return rows < cores ? rows : cores;
}

// Checks the options, then the format, then opens the stream, and last decides what the stream
// runs on. The first failure returns its code and may leave `filter` partly set up, so the caller
// has to discard it, as MakeFilter and morvinta_filter_packed do.
int OpenFilter(morvinta_filter& filter, const morvinta_format& format, const morvinta_filter_options* given) {
    Options options;
    const int read = ReadOptions(given, options);
    if (read != MORVINTA_OK) return read;
    kit::ImageFormat converted{};
    const int problem = ToKitFormat(format, converted);
    if (problem != MORVINTA_OK) return problem;
    // Stays null for MORVINTA_ISA_BEST, which leaves the choice of level to OpenStream. A set
    // asked for by number is never replaced by another: if it cannot run here, the call fails.
    const engine::KernelLevel* level = nullptr;
    if (options.instructionSet != MORVINTA_ISA_BEST) {
        level = LevelOfInstructionSet(options.instructionSet);
        if (level == nullptr) return MORVINTA_ERROR_BAD_INSTRUCTION_SET;
    }
    // The link runs here, before the stream: the stream takes the values as
    // they are to be used.
    const int opened = ErrorOf(kit::OpenStream(filter.stream, converted, kit::LinkRule::AsGiven, level));
    if (opened != MORVINTA_OK) return opened;
    // Read from the caller's format, because ToKitFormat has turned a YUVA layout into the plain
    // YUV one and `converted` no longer shows the alpha plane.
    filter.alphaPlane = HasAlphaPlane(LayoutNumber(format.layout));
    if (options.pool != nullptr) {
        // The filter takes its own hold on the shared pool, so the caller may free the
        // morvinta_pool handle while the filter lives on.
        RunOnPool(filter, options.pool->pool);
        return MORVINTA_OK;
    }
    const int32_t threads = ThreadsToStart(converted, options.threads);
    // One thread needs no pool, so the stream keeps the runner OpenStream gave it.
    if (threads <= 1) return MORVINTA_OK;
    std::shared_ptr<SharedPool> pool = std::make_shared<SharedPool>();
    // A system that will not start the threads leaves a pool of the calling
    // thread alone, which filters the same; morvinta_filter_threads tells
    // the caller.
    std::string ignored;
    kit::StartThreadPool(pool->threads, threads, ignored);
    // If no more than one thread came up, the null makes the filter run its strips in turn, and
    // the unused pool goes when this function returns.
    RunOnPool(filter, pool->threads.count > 1 ? pool : nullptr);
    return MORVINTA_OK;
}

// Makes a filter through `open`, or none: 0 and *filter set, or the code.
template <typename Open>
int MakeFilter(morvinta_filter** filter, Open&& open) {
    // Two guards are nested so that a failure inside `open` comes back as a code while `made` is
    // still in reach to be deleted. `*filter` is written last, so on failure the caller's pointer
    // keeps its old value.
    return Guarded([&]() -> int {
        morvinta_filter* made = new (std::nothrow) morvinta_filter;
        if (made == nullptr) return MORVINTA_ERROR_NO_MEMORY;
        const int opened = Guarded([&]() -> int { return open(*made); });
        if (opened != MORVINTA_OK) {
            delete made;
            return opened;
        }
        *filter = made;
        return MORVINTA_OK;
    });
}

}  // namespace

// Sets the runner, the strip function and the thread count together, since they have to agree:
// RunStripsOnPool needs a pool in `runner`, and `threads` is what morvinta_filter_threads reports.
void RunOnPool(morvinta_filter& filter, std::shared_ptr<SharedPool> pool) {
    kit::Stream& stream = filter.stream;
    stream.releaseRunner = nullptr;  // the filter holds the pool, not the stream
    if (pool == nullptr) {
        stream.runner = nullptr;
        stream.runStrips = kit::RunStripsInTurn;
        stream.threads = 1;
    } else {
        // A plain pointer into the shared pool; it stays valid because the filter's hold, taken at
        // the end, lasts as long as the stream.
        stream.runner = &pool->threads;
        stream.runStrips = kit::RunStripsOnPool;
        stream.threads = pool->threads.count;
    }
    // Done last: the lines above still read `pool`, and the assignment may drop the last hold on
    // an earlier pool, which the stream must no longer point to by then.
    filter.pool = std::move(pool);
}

// Counts the planes of the kit's format, so entries past them may be null. A YUVA alpha plane is
// not among them and needs its own check.
bool PlanesPresent(const kit::ImageFormat& format, const unsigned char* const planes[MORVINTA_MAX_PLANES]) {
    for (int32_t plane = 0; plane < kit::PlaneCount(format.layout); ++plane) {
        if (planes[plane] == nullptr) return false;
    }
    return true;
}

// Leaves out the alpha output, which KeepAlphaApart compares by itself.
int32_t WrittenExtents(const kit::ImageFormat& format, const kit::ImageOut& image, Extent extents[3]) {
    const int32_t planes = kit::PlaneCount(format.layout);
    for (int32_t plane = 0; plane < planes; ++plane) {
        extents[plane] = ExtentOf(image.planes[plane], image.strides[plane], kit::PlaneRows(format, plane),
                                  kit::PlaneRowBytes(format, plane));
    }
    return planes;
}

// Alpha has a sample for each pixel, whatever the chroma layout. A picture 1920 wide with 2-byte
// samples has alpha rows of 3840 bytes, and `height` of them.
AlphaPlane AlphaOf(const kit::ImageFormat& format, const uint8_t* in, ptrdiff_t inStride, uint8_t* out,
                   ptrdiff_t outStride) {
    return AlphaPlane{in, inStride, out, outStride, format.height,
                      static_cast<size_t>(format.width) * static_cast<size_t>(format.sampleBytes)};
}

// Entry 3 of the caller's arrays is dropped, because the kit is never shown the alpha plane.
kit::ImageIn ImageInOf(const unsigned char* const planes[MORVINTA_MAX_PLANES],
                       const ptrdiff_t strides[MORVINTA_MAX_PLANES]) {
    return kit::ImageIn{{planes[0], planes[1], planes[2]}, {strides[0], strides[1], strides[2]}};
}

kit::ImageOut ImageOutOf(unsigned char* const planes[MORVINTA_MAX_PLANES],
                         const ptrdiff_t strides[MORVINTA_MAX_PLANES]) {
    return kit::ImageOut{{planes[0], planes[1], planes[2]}, {strides[0], strides[1], strides[2]}};
}

// The version comes first, since it decides which fields ReadValues may read. `out` is written
// only once the values are in range.
int HandedValues(const morvinta_settings& settings, Values& out) {
    if (!KnownVersion(settings.version)) return MORVINTA_ERROR_BAD_VERSION;
    const Values values = ReadValues(settings);
    if (FirstOutOfRange(values) >= 0) return MORVINTA_ERROR_BAD_SETTING;
    out = values;
    return MORVINTA_OK;
}

}  // namespace morvinta::capi

namespace capi = morvinta::capi;

extern "C" {

void morvinta_filter_options_default(morvinta_filter_options* options, unsigned version) {
    if (options == nullptr || (version >> 8) != MORVINTA_API_VERSION_MAJOR) return;
    // A minor newer than this library's is replaced by the library's own version, so that the
    // later calls accept the record. Another major returns above with the record untouched.
    options->version = capi::KnownVersion(version) ? version : MORVINTA_API_VERSION;
    options->threads = 0;
    // A caller built for minor 0 has a shorter record, and writing these fields would go past its
    // end.
    if (capi::MinorOf(options->version) >= 1) {
        options->instruction_set = MORVINTA_ISA_BEST;
        options->pool = nullptr;
    }
}

int morvinta_filter_new(morvinta_filter** filter, const morvinta_format* format,
                        const morvinta_filter_options* options) {
    if (filter == nullptr || format == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    return capi::MakeFilter(filter, [&](morvinta_filter& made) -> int { return capi::OpenFilter(made, *format, options); });
}

// Opens a new stream for the same format and level, and copies the link's memory, so the clone's
// next call continues from the same past calls. The region and alpha buffers are not copied; the
// clone starts with empty ones.
int morvinta_filter_clone(morvinta_filter** clone, const morvinta_filter* filter) {
    if (clone == nullptr || filter == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    return capi::MakeFilter(clone, [&](morvinta_filter& made) -> int {
        // The format is the kit's, already accepted when the source was opened, so it does not go
        // through ToKitFormat again. Passing the level keeps the clone on the source's instruction
        // set.
        const int opened = capi::ErrorOf(kit::OpenStream(made.stream, filter->stream.converter.format,
                                                         kit::LinkRule::AsGiven, filter->stream.level));
        if (opened != MORVINTA_OK) return opened;
        // Both filters then hold the same pool, even one the source started for itself; a null
        // pool makes the clone run on the calling thread.
        capi::RunOnPool(made, filter->pool);
        made.alphaPlane = filter->alphaPlane;
        made.link = filter->link;
        made.used = filter->used;
        return MORVINTA_OK;
    });
}

// Makes its own checks before the picture or the filter's memory is touched, then sets the alpha
// input aside if needed, filters, copies alpha over and stores the new state.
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
    capi::AlphaPlane alpha{};
    if (filter->alphaPlane) {
        // PlanesPresent knows the kit's planes only, so plane 3 is checked here.
        if (in_planes[3] == nullptr || out_planes[3] == nullptr) return MORVINTA_ERROR_NULL_POINTER;
        alpha = capi::AlphaOf(format, in_planes[3], in_strides[3], out_planes[3], out_strides[3]);
        // The kit does not see these strides, so nothing later would refuse a bad one before
        // PassAlphaThrough steps by it.
        if (!capi::StrideIsSound(alpha.inStride, alpha.rows, alpha.rowBytes) ||
            !capi::StrideIsSound(alpha.outStride, alpha.rows, alpha.rowBytes)) {
            return MORVINTA_ERROR_BAD_STRIDE;
        }
    }
    // The link moves on only once the picture is filtered.
    morvinta::schema::ThresholdLink link = filter->link;
    // Advances the local copy, so after a failed call the same settings give the same thresholds
    // again.
    const capi::Values used = capi::NextValues(link, handed);
    return capi::Guarded([&]() -> int {
        const kit::ImageOut output = capi::ImageOutOf(out_planes, out_strides);
        if (filter->alphaPlane) {
            capi::Extent written[3];
            const int32_t count = capi::WrittenExtents(format, output, written);
            // Has to come before FilterFrame, which may write over the alpha input; afterwards
            // `alpha.in` may point to the filter's spare buffer.
            if (!capi::KeepAlphaApart(alpha, written, count, filter->alphaCopy)) return MORVINTA_ERROR_NO_MEMORY;
        }
        const int done = capi::ErrorOf(kit::FilterFrame(filter->stream, capi::ToKitSettings(used),
                                                        capi::ImageInOf(in_planes, in_strides), output));
        if (done == MORVINTA_OK) {
            // Follows the filtering, so that writing alpha cannot disturb an input plane the kit
            // has still to read, and a failed frame leaves the alpha output unwritten.
            if (filter->alphaPlane) capi::PassAlphaThrough(alpha);
            filter->link = link;
            filter->used = used;
        }
        return done;
    });
}

// The caller sets `settings->version` beforehand; it decides which fields are written. Before the
// first successful process call the values are the defaults.
int morvinta_filter_settings(const morvinta_filter* filter, morvinta_settings* settings) {
    if (filter == nullptr || settings == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    if (!capi::KnownVersion(settings->version)) return MORVINTA_ERROR_BAD_VERSION;
    capi::WriteValues(filter->used, *settings);
    return MORVINTA_OK;
}

// Leaves `used` alone, so morvinta_filter_settings still reports the last call's values.
void morvinta_filter_link_reset(morvinta_filter* filter) {
    if (filter != nullptr) filter->link = morvinta::schema::ThresholdLink{};
}

int morvinta_filter_threads(const morvinta_filter* filter) { return filter == nullptr ? 0 : filter->stream.threads; }

int morvinta_filter_instruction_set(const morvinta_filter* filter) {
    return filter == nullptr ? 0 : capi::InstructionSetOfLevel(*filter->stream.level);
}

// Deleting null does nothing. A pool that others hold too keeps running after this filter lets go
// of it.
void morvinta_filter_free(morvinta_filter* filter) {
    capi::Guarded([&]() -> int {
        delete filter;
        return MORVINTA_OK;
    });
}

// Opens a filter for this one call and drops it on return. The thresholds go in as handed, without
// passing through NextValues.
int morvinta_filter_packed(const morvinta_format* format, const morvinta_settings* settings, const unsigned char* in,
                           unsigned char* out, const morvinta_filter_options* options) {
    if (format == nullptr || settings == nullptr || in == nullptr || out == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    capi::Values handed{};
    const int checked = capi::HandedValues(*settings, handed);
    if (checked != MORVINTA_OK) return checked;
    return capi::Guarded([&]() -> int {
        morvinta_filter filter;
        const int opened = capi::OpenFilter(filter, *format, options);
        if (opened != MORVINTA_OK) return opened;
        const kit::ImageFormat& converted = filter.stream.converter.format;
        const kit::ImageOut output = kit::PackedImageOut(converted, out);
        // The alpha plane, if any, follows the others.
        const size_t planes = kit::PackedImageBytes(converted);
        // Packed rows have no gaps, so the stride equals the row's bytes. A 4 x 2 picture of
        // 1-byte samples has 8 bytes of alpha, in rows 4 apart, starting right after the other
        // planes.
        const ptrdiff_t alphaStride = static_cast<ptrdiff_t>(converted.width) * converted.sampleBytes;
        // Built for every layout, but without an alpha plane its pointers are never followed,
        // because both uses below test `alphaPlane`.
        capi::AlphaPlane alpha = capi::AlphaOf(converted, in + planes, alphaStride, out + planes, alphaStride);
        if (filter.alphaPlane) {
            capi::Extent written[3];
            const int32_t count = capi::WrittenExtents(converted, output, written);
            // When `in` and `out` are the same buffer, alpha is already in place and no copy is
            // taken.
            if (!capi::KeepAlphaApart(alpha, written, count, filter.alphaCopy)) return MORVINTA_ERROR_NO_MEMORY;
        }
        const int done = capi::ErrorOf(kit::FilterFrame(filter.stream, capi::ToKitSettings(handed),
                                                        kit::PackedImageIn(converted, in), output));
        if (done == MORVINTA_OK && filter.alphaPlane) capi::PassAlphaThrough(alpha);
        return done;
    });
}

}  // extern "C"
