// One stream of pictures of one format, filtered frame by frame: the one
// per-frame routine every host of ours runs. It owns the converter for the
// format, the kernel level picked for the CPU, one strip buffer per thread,
// the pool that runs the strips (or none) and the copy of the input that
// filtering in place needs; the host hands over the settings of each frame
// and the planes to read and write, which may be the same.
//
// The core has no threads: a stream runs its strips in turn on the calling
// thread unless the pool library (pool.h, StartStreamPool) gives it a pool.
// One thread at a time may use a stream; a host called from several at once
// keeps a stream for each call under way.
#ifndef MORVINTA_KIT_STREAM_H
#define MORVINTA_KIT_STREAM_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "morvinta/kernel_levels.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/image.h"
#include "morvinta/kit/settings.h"
#include "morvinta/kit/strips.h"
#include "morvinta/schema/threshold_link.h"

namespace morvinta::kit {

// The largest picture any host of ours filters, in pixels.
constexpr int64_t kMaxFramePixels = int64_t{1} << 28;
// The most threads a stream runs on.
constexpr int32_t kMaxThreads = 256;

// How a host's settings reach the filter frame by frame.
enum class LinkRule : int32_t {
    // As handed over: the host has settled the link itself (a command line,
    // a page that moved one slider).
    AsGiven = 0,
    // The host hands over every value every frame (plug-in parameters,
    // element properties, a library caller): the thresholds by the one link
    // rule (morvinta/schema/threshold_link.h), from a link that has seen the
    // defaults (LinkFromDefaults), so that a threshold set alone before the
    // first frame carries the other, as on the command line.
    EveryFrame = 1,
};

enum class StreamStatus : int32_t {
    Done = 0,
    BadFormat = 1,    // FormatProblem says why
    NoMemory = 2,     // tables, buffers or the copy could not be had
    BadPicture = 3,   // a plane the layout needs is null, or a stride too small for its row or too large
    BadSettings = 4,  // a value outside its range
    TooLarge = 5,     // more than kMaxFramePixels pixels
};

// Words for a user, never null.
const char* StreamStatusText(StreamStatus status);

struct Stream {
    Converter converter;
    const engine::KernelLevel* level = nullptr;
    const ConversionKernels* kernels = nullptr;
    LinkRule link = LinkRule::AsGiven;
    schema::ThresholdLink thresholdLink{};  // EveryFrame only
    Settings last{};      // what the previous frame was filtered with
    StripBufferSet buffers;
    // The strips' runner: RunStripsInTurn unless a pool was given.
    RunStripsFn runStrips = RunStripsInTurn;
    void* runner = nullptr;
    int32_t threads = 1;
    void (*releaseRunner)(void* runner) = nullptr;  // owns `runner` when set
    std::unique_ptr<uint8_t[]> unfiltered;          // the input's copy for filtering in place
    size_t unfilteredBytes = 0;
    bool open = false;
    bool linkStarted = false;  // `thresholdLink` and `last` hold the stream's history

    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream();
};

// Makes the stream ready for pictures of `format`, keeping a runner it has.
// `level` null: the best level this CPU has, asked once here; else a level
// the caller has checked against the CPU. Opened again (a new size, say), a
// stream keeps the link's history with the same rule, as the pictures go on
// coming from the same user; after CloseStream, or under another rule, the
// first frame compares with the defaults. On any status but Done the stream
// takes no frame until it is opened again.
StreamStatus OpenStream(Stream& stream, const ImageFormat& format, LinkRule link,
                        const engine::KernelLevel* level = nullptr);

// Filters one picture from `input` into `output` with the settings the host
// handed over for it. The output may be the input's own planes, overlap them
// in part or lie elsewhere; either may run bottom up (negative strides). The
// result is the same, the stream copying the input first where it must.
// `used`, when not null, receives what the frame was filtered with after the
// link. On any status but Done nothing is written.
StreamStatus FilterFrame(Stream& stream, const Settings& handed, const ImageIn& input, const ImageOut& output,
                         Settings* used = nullptr);

// EveryFrame: the link is to go on as if `value` had been handed and used
// for threshold `which` (SettingId::ThresholdA or ThresholdB; others are
// ignored). The rule needs no write-back from a host that takes up the
// linked values; a host that starts a new stream for a frame of another
// format carries the link over so: each threshold the last frame was
// filtered with, noted in the new stream.
void NoteThresholdWrittenBack(Stream& stream, schema::SettingId which, int32_t value);

// The host set both thresholds at once (a preset): the next frame takes each
// as handed, whatever the link would make of one that did not change.
void TakeNextThresholdsAsGiven(Stream& stream);

// Stops the runner and gives back the strip buffers and the copy for
// filtering in place, as a host does when its pipeline stops; the format, the
// level and the link's history stay, so that the next frame is filtered (on
// the calling thread, until a pool is given again) as it would have been.
void ReleaseStreamResources(Stream& stream);

// Releases everything, the runner and the link's history included.
void CloseStream(Stream& stream);

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_STREAM_H
