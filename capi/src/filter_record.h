// What a filter and a pool are inside, for the calls of filter_api.cpp,
// pool_api.cpp and region_api.cpp.
#ifndef MORVINTA_CAPI_FILTER_RECORD_H
#define MORVINTA_CAPI_FILTER_RECORD_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "morvinta/kit/pixel.h"
#include "morvinta/kit/pool.h"
#include "morvinta/kit/stream.h"
#include "morvinta/morvinta.h"
#include "morvinta/schema/threshold_link.h"
#include "planes.h"
#include "records.h"

namespace morvinta::capi {

// A thread pool that filters share: each holds it, and the threads stop when
// the last hold goes.
struct SharedPool {
    kit::ThreadPool threads;
};

// The buffers of region calls: two YC images of the input rectangle, and a
// copy of the region's input for an output that overlaps it.
struct RegionBuffers {
    std::unique_ptr<kit::YcPixel[]> pixels;
    size_t pixelCount = 0;
    std::unique_ptr<uint8_t[]> copy;
    size_t copyBytes = 0;
};

}  // namespace morvinta::capi

struct morvinta_pool {
    std::shared_ptr<morvinta::capi::SharedPool> pool;
};

struct morvinta_filter {
    // Before the stream, so that the stream, which runs on it, goes first.
    std::shared_ptr<morvinta::capi::SharedPool> pool;
    morvinta::kit::Stream stream;
    morvinta::schema::ThresholdLink link{};
    morvinta::capi::Values used = morvinta::capi::DefaultValues();  // what the last call filtered with
    morvinta::capi::RegionBuffers region;
    bool alphaPlane = false;  // a YUVA layout: plane 3 passes through beside the kit
    morvinta::capi::AlphaCopy alphaCopy;
};

namespace morvinta::capi {

// The stream runs its strips on `pool` (null: on the calling thread alone),
// which the filter holds.
void RunOnPool(morvinta_filter& filter, std::shared_ptr<SharedPool> pool);

// The handed settings, checked: MORVINTA_OK with the values, or the code.
int HandedValues(const morvinta_settings& settings, Values& out);

// Whether every plane the layout has is given.
bool PlanesPresent(const kit::ImageFormat& format, const unsigned char* const planes[MORVINTA_MAX_PLANES]);

// The extents of the planes `image` writes, one per plane of the format;
// returns how many.
int32_t WrittenExtents(const kit::ImageFormat& format, const kit::ImageOut& image, Extent extents[3]);

// The alpha plane of a YUVA picture of `format`'s size, from `in` to `out`.
AlphaPlane AlphaOf(const kit::ImageFormat& format, const uint8_t* in, ptrdiff_t inStride, uint8_t* out,
                   ptrdiff_t outStride);

kit::ImageIn ImageInOf(const unsigned char* const planes[MORVINTA_MAX_PLANES],
                       const ptrdiff_t strides[MORVINTA_MAX_PLANES]);
kit::ImageOut ImageOutOf(unsigned char* const planes[MORVINTA_MAX_PLANES],
                         const ptrdiff_t strides[MORVINTA_MAX_PLANES]);

}  // namespace morvinta::capi

#endif  // MORVINTA_CAPI_FILTER_RECORD_H
