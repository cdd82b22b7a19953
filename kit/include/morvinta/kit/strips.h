// Filtering a picture in strips of whole rows. Each strip is converted to YC
// with a halo of rows above and below it into a small buffer of the thread
// that takes it, filtered there on that thread, and only its own rows are
// converted back into the output. The output is the same, byte for byte, as
// converting, filtering and converting back the whole picture at once, for
// any strip height and any number of threads.
//
// The output must not be the input: the halos of later strips are read from
// the input while earlier strips are written.
#ifndef MORVINTA_KIT_STRIPS_H
#define MORVINTA_KIT_STRIPS_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "morvinta/kit/pixel.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/image.h"
#include "morvinta/kit/settings.h"

namespace morvinta::kit {

// One thread's YC buffer: two images (the filter's current and scratch) of
// `rows` rows of `width` pixels each.
struct StripBuffer {
    YcPixel* pixels;  // 2 x rows x width pixels, or null
    int32_t width;
    int32_t rows;

    StripBuffer() : pixels(nullptr), width(0), rows(0) {}
    StripBuffer(const StripBuffer&) = delete;
    StripBuffer& operator=(const StripBuffer&) = delete;
    ~StripBuffer();
};

// Makes the buffer hold at least `rows` rows of `width` pixels, keeping it
// when it already does. False, with the buffer empty, when the memory cannot
// be had.
bool ReserveStripBuffer(StripBuffer& buffer, int32_t width, int32_t rows);
void ReleaseStripBuffer(StripBuffer& buffer);

// A buffer for each thread index a pool may hand out, kept from frame to
// frame by a host that filters on a pool.
struct StripBufferSet {
    std::unique_ptr<StripBuffer[]> buffers;
    int32_t count = 0;
};

// Makes the set hold at least `count` buffers, each of at least `rows` rows
// of `width` pixels, keeping what it already holds. False when the memory
// cannot be had.
bool ReserveStripBuffers(StripBufferSet& set, int32_t count, int32_t width, int32_t rows);

// L2 cache per core that the default strip height aims to stay within.
constexpr size_t kStripCacheBytes = 512 * 1024;

// A strip height for pictures of this format under these settings: as tall
// as lets the strip and its halos fit the cache, but never so short that the
// halos, filtered again in every strip, cost more than a quarter of the
// strip's own rows (with 8 passes that means strips of at least 64 rows).
// Then as even as that many strips can be; a multiple of the rows a chroma
// row spans.
int32_t ChooseStripRows(const ImageFormat& format, const Settings& settings);

// Buffer rows a strip of `stripRows` rows needs under these settings.
int32_t StripBufferRows(int32_t stripRows, const Settings& settings);

// Calls task(context, strip, thread) once for every strip from 0 to
// strips - 1 and returns when all have finished; `thread` is the index of the
// thread running it, below `threads` (the job's buffers), and no two strips
// run at once with the same index. Strips may run in any order.
using StripTask = void (*)(void* context, int32_t strip, int32_t thread);
using RunStripsFn = void (*)(void* runner, int32_t strips, int32_t threads, StripTask task, void* context);

// A RunStripsFn that runs every strip in turn on the calling thread, as
// thread 0. `runner` is not used.
void RunStripsInTurn(void* runner, int32_t strips, int32_t threads, StripTask task, void* context);

struct StripJob {
    const Converter* converter;        // the picture's format
    const ConversionKernels* kernels;  // at the level below
    ImageIn input;
    ImageOut output;                   // same format, not the input
    Settings settings;                 // as the frame is to be filtered; in range
    const engine::KernelLevel* level;  // picked once per frame; the CPU has it
    int32_t stripRows;                 // a multiple of RowsPerChromaRow; at least 1
    StripBuffer* buffers;              // one per thread index, each of at least StripBufferRows rows
    int32_t bufferCount;
};

enum class StripStatus : int32_t {
    Done = 0,
    BadJob = 1,  // a strip height, buffer or picture the job cannot be run with
};

// Strips in a picture of `height` rows.
int32_t StripCount(int32_t height, int32_t stripRows);

// Filters the job's input into its output, strip by strip, through `run`.
StripStatus ProcessInStrips(const StripJob& job, RunStripsFn run, void* runner);

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_STRIPS_H
