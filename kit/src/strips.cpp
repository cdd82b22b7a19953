// Strip by strip: each strip and its halo go to YC in the taking thread's
// buffer, the filter runs on that sub-frame on the same thread, and only the
// strip's own rows come back (and the reconstruction writes only those).
//
// Why this equals filtering the whole frame: a pass changes a row from the
// rows next to it, and treats a sub-frame's first and last rows as border.
// Where the sub-frame ends inside the frame, that border row is wrong after
// the first pass, and the fault moves one row further in with every pass; a
// halo of one row per pass keeps it out of the strip. Where the sub-frame
// ends at the frame's own edge, the border row is the frame's border, which
// whole-frame filtering also copies (or paints black in the preview). The
// preview is one run, so one row of halo is enough. A sub-frame of two rows
// only arises at the frame's edge, with a strip of one row that is itself a
// border row, and the filter copies it (or paints it black) as it would in
// the whole frame.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#include "morvinta/engine/frame_driver.h"
#include "morvinta/kit/strips.h"

namespace morvinta::kit {

namespace {

constexpr size_t kPixelBytes = sizeof(YcPixel);

struct StripRun {
    const StripJob* job;
    engine::FrameParams params;  // derived once for the frame
    int32_t halo;
};

void FilterStrip(void* context, int32_t strip, int32_t thread) {
    const StripRun& run = *static_cast<const StripRun*>(context);
    const StripJob& job = *run.job;
    const int32_t width = job.converter->format.width;
    const int32_t height = job.converter->format.height;
    const int32_t own = strip * job.stripRows;
    const int32_t ownEnd = own + job.stripRows < height ? own + job.stripRows : height;
    const int32_t top = own - run.halo > 0 ? own - run.halo : 0;
    const int32_t bottom = ownEnd + run.halo < height ? ownEnd + run.halo : height;

    StripBuffer& buffer = job.buffers[thread];
    YcPixel* current = buffer.pixels;
    YcPixel* scratch = buffer.pixels + static_cast<size_t>(buffer.rows) * static_cast<size_t>(buffer.width);
    RowsToYc(*job.converter, *job.kernels, job.input, top, bottom, current, width);
    const engine::RowSpan kept{own - top, ownEnd - 1 - top};
    const YcPixel* result =
        engine::FilterRowsOnThread(*job.level, run.params, current, scratch, width, bottom - top, width, kept) +
        static_cast<ptrdiff_t>(own - top) * width;
    RowsBack(*job.converter, *job.kernels, result, width, job.input, job.output, own, ownEnd);
}

bool JobIsSound(const StripJob& job) {
    if (job.converter == nullptr || job.kernels == nullptr || job.level == nullptr) {
        return false;
    }
    const ImageFormat& format = job.converter->format;
    if (FormatProblem(format) != nullptr) return false;
    if (job.stripRows < 1 || job.stripRows % RowsPerChromaRow(format.layout) != 0) return false;
    if (job.buffers == nullptr || job.bufferCount < 1) return false;
    const int32_t rows = StripBufferRows(job.stripRows, job.settings);
    for (int32_t i = 0; i < job.bufferCount; ++i) {
        const StripBuffer& buffer = job.buffers[i];
        if (buffer.pixels == nullptr || buffer.width < format.width || buffer.rows < rows) return false;
    }
    for (int32_t plane = 0; plane < PlaneCount(format.layout); ++plane) {
        if (job.input.planes[plane] == nullptr || job.output.planes[plane] == nullptr) return false;
        if (job.input.planes[plane] == job.output.planes[plane]) return false;
    }
    return true;
}

}  // namespace

StripBuffer::~StripBuffer() { ReleaseStripBuffer(*this); }

bool ReserveStripBuffer(StripBuffer& buffer, int32_t width, int32_t rows) {
    if (buffer.pixels != nullptr && buffer.width >= width && buffer.rows >= rows) return true;
    ReleaseStripBuffer(buffer);
    if (width < 1 || rows < 1) return false;
    if (static_cast<size_t>(rows) > SIZE_MAX / kPixelBytes / 2 / static_cast<size_t>(width)) return false;
    const size_t pixels = 2 * static_cast<size_t>(width) * static_cast<size_t>(rows);
    buffer.pixels = static_cast<YcPixel*>(std::malloc(pixels * kPixelBytes));
    if (buffer.pixels == nullptr) return false;
    buffer.width = width;
    buffer.rows = rows;
    return true;
}

void ReleaseStripBuffer(StripBuffer& buffer) {
    std::free(buffer.pixels);
    buffer.pixels = nullptr;
    buffer.width = 0;
    buffer.rows = 0;
}

bool ReserveStripBuffers(StripBufferSet& set, int32_t count, int32_t width, int32_t rows) {
    if (count < 1) return false;
    if (set.count < count) {
        std::unique_ptr<StripBuffer[]> more(new (std::nothrow) StripBuffer[static_cast<size_t>(count)]);
        if (more == nullptr) return false;
        set.buffers = std::move(more);
        set.count = count;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!ReserveStripBuffer(set.buffers[static_cast<size_t>(i)], width, rows)) return false;
    }
    return true;
}

int32_t StripBufferRows(int32_t stripRows, const Settings& settings) { return stripRows + 2 * HaloRows(settings); }

int32_t ChooseStripRows(const ImageFormat& format, const Settings& settings) {
    const int32_t unit = RowsPerChromaRow(format.layout);
    const int32_t halo = HaloRows(settings);
    const size_t rowBytes = 2 * kPixelBytes * static_cast<size_t>(format.width > 0 ? format.width : 1);
    const size_t fitting = kStripCacheBytes / rowBytes;
    int64_t rows = static_cast<int64_t>(fitting) - 2 * halo;
    if (rows < 8 * int64_t{halo}) rows = 8 * int64_t{halo};
    // No strip taller than the frame.
    const int64_t frame = (int64_t{format.height} + unit - 1) / unit * unit;
    if (rows > frame) rows = frame;
    rows = rows / unit * unit;
    if (rows < unit) rows = unit;
    // As many strips, of even heights: a last strip of a few rows would
    // leave the threads waiting on the others, and each strip's halo costs
    // alike whatever its height.
    const int64_t strips = (frame + rows - 1) / rows;
    const int64_t even = ((frame + strips - 1) / strips + unit - 1) / unit * unit;
    return static_cast<int32_t>(even < rows && even >= 8 * int64_t{halo} ? even : rows);
}

int32_t StripCount(int32_t height, int32_t stripRows) {
    if (height < 1 || stripRows < 1) return 0;
    return static_cast<int32_t>((int64_t{height} + stripRows - 1) / stripRows);
}

void RunStripsInTurn(void*, int32_t strips, int32_t, StripTask task, void* context) {
    for (int32_t strip = 0; strip < strips; ++strip) task(context, strip, 0);
}

StripStatus ProcessInStrips(const StripJob& job, RunStripsFn run, void* runner) {
    if (run == nullptr || !JobIsSound(job)) return StripStatus::BadJob;
    const Settings& settings = job.settings;
    const engine::FrameParams params = FrameParamsOf(settings);
    StripRun strips{&job, params, HaloRows(settings)};
    run(runner, StripCount(job.converter->format.height, job.stripRows), job.bufferCount, FilterStrip, &strips);
    return StripStatus::Done;
}

}  // namespace morvinta::kit
