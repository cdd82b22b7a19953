// Regions of a picture, for hosts that hand it over in tiles: the region and
// its reach go to YC, the filter runs over that rectangle as over a picture
// of its own, and only the region comes back.
//
// Why this equals filtering the whole picture: a pass changes a pixel from
// the pixels next to it, and treats the rectangle's outer rows and columns
// as border; where those lie inside the picture they are wrong after the
// first pass, and the fault moves one pixel further in with every pass, so
// a reach of one pixel per pass (one for the edge preview) keeps it out of
// the region. Where the rectangle ends at the picture's edge, its border is
// the picture's. The rectangle and the region begin on whole chroma
// samples, so the chroma each pixel converts with, and the mean each chroma
// sample comes back as, are those of the whole picture.
#include <cstdint>
#include <cstring>
#include <new>

#include "errors.h"
#include "filter_record.h"
#include "link_api.h"
#include "morvinta/engine/frame_driver.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/image.h"
#include "morvinta/kit/settings.h"
#include "morvinta/morvinta.h"
#include "records.h"

namespace kit = morvinta::kit;
namespace engine = morvinta::engine;

namespace morvinta::capi {
namespace {

int32_t RoundUpTo(int32_t value, int32_t unit) { return (value + unit - 1) / unit * unit; }

struct Reach {
    int32_t columns;
    int32_t rows;
};

Reach ReachOf(const kit::ImageFormat& format, const Values& values) {
    const int32_t halo = kit::HaloRows(ToKitSettings(values));
    return Reach{RoundUpTo(halo, 1 << kit::ChromaShiftX(format.layout)),
                 RoundUpTo(halo, 1 << kit::ChromaShiftY(format.layout))};
}

// A region within the picture that begins and ends on whole chroma samples
// (or ends at the picture's edge).
bool RegionFits(const kit::ImageFormat& format, const morvinta_region& region) {
    if (region.width < 1 || region.height < 1 || region.x < 0 || region.y < 0) return false;
    const int64_t right = int64_t{region.x} + region.width, bottom = int64_t{region.y} + region.height;
    if (right > format.width || bottom > format.height) return false;
    const int32_t unitX = 1 << kit::ChromaShiftX(format.layout), unitY = 1 << kit::ChromaShiftY(format.layout);
    return region.x % unitX == 0 && region.y % unitY == 0 && (right % unitX == 0 || right == format.width) &&
           (bottom % unitY == 0 || bottom == format.height);
}

morvinta_region InputOf(const kit::ImageFormat& format, const Reach& reach, const morvinta_region& region) {
    const int32_t left = region.x > reach.columns ? region.x - reach.columns : 0;
    const int32_t top = region.y > reach.rows ? region.y - reach.rows : 0;
    const int32_t right = format.width - (region.x + region.width) > reach.columns ? region.x + region.width + reach.columns
                                                                                   : format.width;
    const int32_t bottom = format.height - (region.y + region.height) > reach.rows ? region.y + region.height + reach.rows
                                                                                   : format.height;
    return morvinta_region{left, top, right - left, bottom - top};
}

// The format and the settings of a reach question, checked.
int ReachQuestion(const morvinta_format& format, const morvinta_settings& settings, kit::ImageFormat& converted,
                  Values& values) {
    const int read = ToKitFormat(format, converted);
    if (read != MORVINTA_OK) return read;
    return HandedValues(settings, values);
}

kit::ImageFormat Sized(const kit::ImageFormat& format, int32_t width, int32_t height) {
    kit::ImageFormat sized = format;
    sized.width = width;
    sized.height = height;
    return sized;
}

// The planes moved on by `dx` columns and `dy` rows, both on whole chroma
// samples: the bytes of that many columns and the rows of that many rows.
kit::ImageIn Moved(const kit::ImageFormat& format, const kit::ImageIn& image, int32_t dx, int32_t dy) {
    kit::ImageIn moved = image;
    for (int32_t plane = 0; plane < kit::PlaneCount(format.layout); ++plane) {
        const size_t columns = kit::PlaneRowBytes(Sized(format, dx, 1), plane);
        const int32_t rows = kit::PlaneRows(Sized(format, 1, dy), plane) * (dy > 0 ? 1 : 0);
        moved.planes[plane] = image.planes[plane] + image.strides[plane] * rows + static_cast<ptrdiff_t>(columns);
    }
    return moved;
}

// Strides as for whole pictures, for the planes of a format of the
// rectangle's size.
bool StridesAreSound(const kit::ImageFormat& format, const ptrdiff_t strides[3]) {
    for (int32_t plane = 0; plane < kit::PlaneCount(format.layout); ++plane) {
        if (!StrideIsSound(strides[plane], kit::PlaneRows(format, plane), kit::PlaneRowBytes(format, plane))) {
            return false;
        }
    }
    return true;
}

bool Overlaps(const kit::ImageFormat& inFormat, const kit::ImageIn& in, const kit::ImageFormat& outFormat,
              const kit::ImageOut& out) {
    Extent written[3];
    const int32_t planes = WrittenExtents(outFormat, out, written);
    for (int32_t o = 0; o < planes; ++o) {
        for (int32_t i = 0; i < planes; ++i) {
            const Extent read =
                ExtentOf(in.planes[i], in.strides[i], kit::PlaneRows(inFormat, i), kit::PlaneRowBytes(inFormat, i));
            if (Overlap(written[o], read)) return true;
        }
    }
    return false;
}

// The samples of `image` packed into the filter's copy buffer, for an output
// that would write over them before they are compared with.
bool CopyOf(RegionBuffers& buffers, const kit::ImageFormat& format, const kit::ImageIn& image, kit::ImageIn& copy) {
    const size_t bytes = kit::PackedImageBytes(format);
    if (buffers.copyBytes < bytes) {
        buffers.copy.reset(new (std::nothrow) uint8_t[bytes]);
        buffers.copyBytes = buffers.copy ? bytes : 0;
        if (!buffers.copy) return false;
    }
    const kit::ImageOut packed = kit::PackedImageOut(format, buffers.copy.get());
    for (int32_t plane = 0; plane < kit::PlaneCount(format.layout); ++plane) {
        const size_t rowBytes = kit::PlaneRowBytes(format, plane);
        for (int32_t row = 0; row < kit::PlaneRows(format, plane); ++row) {
            std::memcpy(packed.planes[plane] + packed.strides[plane] * row,
                        image.planes[plane] + image.strides[plane] * row, rowBytes);
        }
    }
    copy = kit::ImageIn{{packed.planes[0], packed.planes[1], packed.planes[2]},
                        {packed.strides[0], packed.strides[1], packed.strides[2]}};
    return true;
}

bool ReservePixels(RegionBuffers& buffers, size_t count) {
    if (buffers.pixelCount >= count) return true;
    buffers.pixels.reset(new (std::nothrow) kit::YcPixel[count]);
    buffers.pixelCount = buffers.pixels ? count : 0;
    return buffers.pixels != nullptr;
}

int FilterRegion(morvinta_filter& filter, const Values& used, const morvinta_region& region,
                 const morvinta_region& input, const kit::ImageIn& in, const kit::ImageOut& out, AlphaPlane* alpha) {
    const kit::Converter& whole = filter.stream.converter;
    const kit::ImageFormat inputFormat = Sized(whole.format, input.width, input.height);
    const kit::ImageFormat regionFormat = Sized(whole.format, region.width, region.height);
    const size_t area = static_cast<size_t>(input.width) * static_cast<size_t>(input.height);
    if (!ReservePixels(filter.region, 2 * area)) return MORVINTA_ERROR_NO_MEMORY;
    const int32_t dx = region.x - input.x, dy = region.y - input.y;
    kit::ImageIn regionIn = Moved(whole.format, in, dx, dy);
    if (Overlaps(inputFormat, in, regionFormat, out) && !CopyOf(filter.region, regionFormat, regionIn, regionIn)) {
        return MORVINTA_ERROR_NO_MEMORY;
    }
    if (alpha != nullptr) {
        Extent written[3];
        const int32_t count = WrittenExtents(regionFormat, out, written);
        if (!KeepAlphaApart(*alpha, written, count, filter.alphaCopy)) return MORVINTA_ERROR_NO_MEMORY;
    }
    kit::Converter inputView, regionView;
    kit::ShareConverter(whole, input.width, input.height, inputView);
    kit::ShareConverter(whole, region.width, region.height, regionView);
    kit::YcPixel* current = filter.region.pixels.get();
    kit::YcPixel* scratch = current + area;
    kit::RowsToYc(inputView, *filter.stream.kernels, in, 0, input.height, current, input.width);
    const kit::Settings settings = ToKitSettings(used);
    const engine::FrameParams params = kit::FrameParamsOf(settings);
    const kit::YcPixel* result = engine::FilterOnThread(*filter.stream.level, params, current, scratch, input.width,
                                                   input.height, input.width);
    kit::RowsBack(regionView, *filter.stream.kernels, result + static_cast<ptrdiff_t>(dy) * input.width + dx,
                  input.width, regionIn, out, 0, region.height);
    if (alpha != nullptr) PassAlphaThrough(*alpha);
    return MORVINTA_OK;
}

}  // namespace
}  // namespace morvinta::capi

namespace capi = morvinta::capi;

extern "C" {

int morvinta_reach(const morvinta_format* format, const morvinta_settings* settings, int* columns, int* rows) {
    if (format == nullptr || settings == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    kit::ImageFormat converted{};
    capi::Values values{};
    const int asked = capi::ReachQuestion(*format, *settings, converted, values);
    if (asked != MORVINTA_OK) return asked;
    const capi::Reach reach = capi::ReachOf(converted, values);
    if (columns != nullptr) *columns = reach.columns;
    if (rows != nullptr) *rows = reach.rows;
    return MORVINTA_OK;
}

int morvinta_region_input(const morvinta_format* format, const morvinta_settings* settings,
                          const morvinta_region* region, morvinta_region* input) {
    if (format == nullptr || settings == nullptr || region == nullptr || input == nullptr) {
        return MORVINTA_ERROR_NULL_POINTER;
    }
    kit::ImageFormat converted{};
    capi::Values values{};
    const int asked = capi::ReachQuestion(*format, *settings, converted, values);
    if (asked != MORVINTA_OK) return asked;
    if (!capi::RegionFits(converted, *region)) return MORVINTA_ERROR_BAD_REGION;
    *input = capi::InputOf(converted, capi::ReachOf(converted, values), *region);
    return MORVINTA_OK;
}

int morvinta_filter_process_region(morvinta_filter* filter, const morvinta_settings* settings,
                                   const morvinta_region* region,
                                   const unsigned char* const in_planes[MORVINTA_MAX_PLANES],
                                   const ptrdiff_t in_strides[MORVINTA_MAX_PLANES],
                                   unsigned char* const out_planes[MORVINTA_MAX_PLANES],
                                   const ptrdiff_t out_strides[MORVINTA_MAX_PLANES]) {
    if (filter == nullptr || settings == nullptr || region == nullptr || in_planes == nullptr ||
        in_strides == nullptr || out_planes == nullptr || out_strides == nullptr) {
        return MORVINTA_ERROR_NULL_POINTER;
    }
    capi::Values handed{};
    const int checked = capi::HandedValues(*settings, handed);
    if (checked != MORVINTA_OK) return checked;
    const kit::ImageFormat& format = filter->stream.converter.format;
    if (!filter->stream.open) return MORVINTA_ERROR_BAD_FORMAT;
    if (!capi::RegionFits(format, *region)) return MORVINTA_ERROR_BAD_REGION;
    if (!capi::PlanesPresent(format, in_planes) || !capi::PlanesPresent(format, out_planes) ||
        (filter->alphaPlane && (in_planes[3] == nullptr || out_planes[3] == nullptr))) {
        return MORVINTA_ERROR_NULL_POINTER;
    }
    const morvinta_region input = capi::InputOf(format, capi::ReachOf(format, handed), *region);
    const kit::ImageIn in = capi::ImageInOf(in_planes, in_strides);
    const kit::ImageOut out = capi::ImageOutOf(out_planes, out_strides);
    if (!capi::StridesAreSound(capi::Sized(format, input.width, input.height), in.strides) ||
        !capi::StridesAreSound(capi::Sized(format, region->width, region->height), out.strides)) {
        return MORVINTA_ERROR_BAD_STRIDE;
    }
    // The alpha plane: the region's part of the input rectangle's, to the
    // region's own.
    capi::AlphaPlane alpha{};
    if (filter->alphaPlane) {
        const kit::ImageFormat regionFormat = capi::Sized(format, region->width, region->height);
        if (!capi::StrideIsSound(in_strides[3], input.height,
                                 static_cast<size_t>(input.width) * static_cast<size_t>(format.sampleBytes))) {
            return MORVINTA_ERROR_BAD_STRIDE;
        }
        const ptrdiff_t offset = in_strides[3] * (region->y - input.y) + (region->x - input.x) * format.sampleBytes;
        alpha = capi::AlphaOf(regionFormat, in_planes[3] + offset, in_strides[3], out_planes[3], out_strides[3]);
        if (!capi::StrideIsSound(alpha.outStride, alpha.rows, alpha.rowBytes)) return MORVINTA_ERROR_BAD_STRIDE;
    }
    morvinta::schema::ThresholdLink link = filter->link;
    const capi::Values used = capi::NextValues(link, handed);
    return capi::Guarded([&]() -> int {
        const int done =
            capi::FilterRegion(*filter, used, *region, input, in, out, filter->alphaPlane ? &alpha : nullptr);
        if (done == MORVINTA_OK) {
            filter->link = link;
            filter->used = used;
        }
        return done;
    });
}

}  // extern "C"
