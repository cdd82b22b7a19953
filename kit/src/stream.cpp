// The per-frame routine of every host: the link, the checks of the planes,
// the strip buffers, the copy for filtering in place, and the strips.
#include "morvinta/kit/stream.h"

#include <cstring>
#include <new>

#include "morvinta/kit/extent.h"

namespace morvinta::kit {
namespace {

// A stride must span a row, and its rows must fit in one block of memory: a
// span beyond PTRDIFF_MAX describes no picture, and working it out (or
// negating the most negative stride) would overflow.
bool PlanesAreSound(const ImageFormat& format, const uint8_t* const planes[3], const ptrdiff_t strides[3]) {
    for (int32_t plane = 0; plane < PlaneCount(format.layout); ++plane) {
        if (planes[plane] == nullptr) return false;
        const int32_t rows = PlaneRows(format, plane);
        if (rows <= 1) continue;
        const size_t rowBytes = PlaneRowBytes(format, plane);
        const size_t stride = strides[plane] < 0 ? size_t{0} - static_cast<size_t>(strides[plane])
                                                 : static_cast<size_t>(strides[plane]);
        if (stride < rowBytes) return false;
        if (stride > (static_cast<size_t>(PTRDIFF_MAX) - rowBytes) / static_cast<size_t>(rows - 1)) return false;
    }
    return true;
}

// Does any plane written overlap any plane read?
bool WritesOverRead(const ImageFormat& format, const ImageIn& input, const ImageOut& output) {
    const int32_t planes = PlaneCount(format.layout);
    for (int32_t out = 0; out < planes; ++out) {
        const Extent written = ExtentOf(output.planes[out], output.strides[out], PlaneRows(format, out),
                                        PlaneRowBytes(format, out));
        for (int32_t in = 0; in < planes; ++in) {
            const Extent read =
                ExtentOf(input.planes[in], input.strides[in], PlaneRows(format, in), PlaneRowBytes(format, in));
            if (Overlap(written, read)) return true;
        }
    }
    return false;
}

// A packed copy of the input, for the strips to read their halos from while
// they write over the input itself.
bool KeepUnfiltered(Stream& stream, const ImageIn& input, ImageIn& copy) {
    const ImageFormat& format = stream.converter.format;
    const size_t bytes = PackedImageBytes(format);
    if (stream.unfilteredBytes < bytes) {
        stream.unfiltered.reset(new (std::nothrow) uint8_t[bytes]);
        stream.unfilteredBytes = stream.unfiltered ? bytes : 0;
        if (!stream.unfiltered) return false;
    }
    const ImageOut packed = PackedImageOut(format, stream.unfiltered.get());
    for (int32_t plane = 0; plane < PlaneCount(format.layout); ++plane) {
        const size_t rowBytes = PlaneRowBytes(format, plane);
        for (int32_t row = 0; row < PlaneRows(format, plane); ++row) {
            std::memcpy(packed.planes[plane] + packed.strides[plane] * row,
                        input.planes[plane] + input.strides[plane] * row, rowBytes);
        }
    }
    copy = ImageIn{{packed.planes[0], packed.planes[1], packed.planes[2]},
                   {packed.strides[0], packed.strides[1], packed.strides[2]}};
    return true;
}

}  // namespace

const char* StreamStatusText(StreamStatus status) {
    switch (status) {
        case StreamStatus::Done: return "done";
        case StreamStatus::BadFormat: return "the picture format is not one the filter takes";
        case StreamStatus::NoMemory: return "not enough memory to filter the picture";
        case StreamStatus::BadPicture:
            return "a plane of the picture is missing, or its stride is shorter than a row or too long for its rows "
                   "to lie in memory";
        case StreamStatus::BadSettings: return "a setting is outside its range";
        case StreamStatus::TooLarge: return "the picture has more pixels than the filter takes (2^28)";
    }
    return "unknown status";
}

Stream::~Stream() { CloseStream(*this); }

StreamStatus OpenStream(Stream& stream, const ImageFormat& format, LinkRule link, const engine::KernelLevel* level) {
    stream.open = false;
    if (FormatProblem(format) != nullptr) return StreamStatus::BadFormat;
    if (int64_t{format.width} * format.height > kMaxFramePixels) return StreamStatus::TooLarge;
    switch (InitConverter(stream.converter, format)) {
        case ConverterStatus::Ready: break;
        case ConverterStatus::BadFormat: return StreamStatus::BadFormat;
        case ConverterStatus::NoMemory: return StreamStatus::NoMemory;
    }
    // Asked once for the stream, never for a frame or a strip.
    stream.level = level != nullptr ? level : &engine::BestLevel(engine::QueryCpuFeatures());
    stream.kernels = &ConversionKernelsAt(*stream.level);
    if (!stream.linkStarted || stream.link != link) {
        stream.thresholdLink = LinkFromDefaults();
        stream.last = DefaultSettings();
        stream.link = link;
        stream.linkStarted = true;
    }
    stream.open = true;
    return StreamStatus::Done;
}

StreamStatus FilterFrame(Stream& stream, const Settings& handed, const ImageIn& input, const ImageOut& output,
                         Settings* used) {
    if (!stream.open) return StreamStatus::BadFormat;
    if (!SettingsInRange(handed)) return StreamStatus::BadSettings;
    const ImageFormat& format = stream.converter.format;
    const uint8_t* const outPlanes[3] = {output.planes[0], output.planes[1], output.planes[2]};
    if (!PlanesAreSound(format, input.planes, input.strides) || !PlanesAreSound(format, outPlanes, output.strides)) {
        return StreamStatus::BadPicture;
    }
    // Strip heights and halos hang on the passes and the preview alone,
    // which the link leaves as handed; the link's state moves only once the
    // frame is sure to be filtered.
    Settings settings = handed;
    const int32_t stripRows = ChooseStripRows(format, settings);
    if (!ReserveStripBuffers(stream.buffers, stream.threads, format.width, StripBufferRows(stripRows, settings))) {
        return StreamStatus::NoMemory;
    }
    ImageIn source = input;
    if (WritesOverRead(format, input, output) && !KeepUnfiltered(stream, input, source)) {
        return StreamStatus::NoMemory;
    }
    if (stream.link == LinkRule::EveryFrame) settings = LinkedSettings(stream.thresholdLink, handed);
    StripJob job{};
    job.converter = &stream.converter;
    job.kernels = stream.kernels;
    job.input = source;
    job.output = output;
    job.settings = settings;
    job.level = stream.level;
    job.stripRows = stripRows;
    job.buffers = stream.buffers.buffers.get();
    job.bufferCount = stream.threads;
    if (ProcessInStrips(job, stream.runStrips, stream.runner) != StripStatus::Done) return StreamStatus::BadPicture;
    stream.last = settings;
    if (used != nullptr) *used = settings;
    return StreamStatus::Done;
}

void NoteThresholdWrittenBack(Stream& stream, schema::SettingId which, int32_t value) {
    if (!stream.linkStarted) return;
    schema::ThresholdLink& link = stream.thresholdLink;
    if (which == schema::SettingId::ThresholdA) link.handed.a = link.used.a = value;
    if (which == schema::SettingId::ThresholdB) link.handed.b = link.used.b = value;
}

void TakeNextThresholdsAsGiven(Stream& stream) {
    // A fresh link takes the first values handed as they are.
    if (stream.linkStarted) stream.thresholdLink = schema::ThresholdLink{};
}

void ReleaseStreamResources(Stream& stream) {
    if (stream.releaseRunner != nullptr) stream.releaseRunner(stream.runner);
    stream.releaseRunner = nullptr;
    stream.runner = nullptr;
    stream.runStrips = RunStripsInTurn;
    stream.threads = 1;
    stream.buffers = StripBufferSet{};
    stream.unfiltered.reset();
    stream.unfilteredBytes = 0;
}

void CloseStream(Stream& stream) {
    ReleaseStreamResources(stream);
    ReleaseConverter(stream.converter);
    stream.open = false;
    stream.linkStarted = false;
}

}  // namespace morvinta::kit
