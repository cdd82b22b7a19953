#include "y4m_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "atomic_output.h"
#include "frame_queue.h"
#include "progress.h"
#include "y4m_reader.h"
#include "y4m_writer.h"
#include "yc_convert.h"

namespace {

// One reading, one filtering and one writing at a time.
constexpr int kSlots = 3;

struct FrameSlot {
    Y4mFrame frame;
    std::vector<YcPixel> image;
    std::vector<YcPixel> scratch;
    const YcPixel* result = nullptr;
};

struct Stream {
    Y4mReader reader;
    Y4mConverter converter;
    // With helpers in the pool, the pool converts each frame by bands; alone,
    // the filtering thread leaves conversion to the reader and the writer, so
    // that the three overlap.
    bool poolConverts = false;
    int outputFd = -1;
    FrameQueue<FrameSlot*> free, toFilter, toWrite;
    std::atomic<bool> stopReading{false};
    std::string readError;   // set by the reader thread, read after it is joined
    std::string writeError;  // likewise for the writer thread
    int64_t framesWritten = 0;
    Progress progress;
};

std::string NameOf(const std::string& path, const char* standard) { return path == "-" ? standard : path; }

void ReadFrames(Stream& stream) {
    const Y4mFormat& format = stream.reader.format;
    const size_t pixels = static_cast<size_t>(format.width) * static_cast<size_t>(format.height);
    FrameSlot* slot = nullptr;
    while (!stream.stopReading.load() && PopFrame(stream.free, slot)) {
        // The images are made only for a frame that has arrived whole, so that
        // a stream with a large frame size and no frames costs nothing.
        try {
            const Y4mReadResult result = ReadY4mFrame(stream.reader, slot->frame, stream.readError);
            if (result != Y4mReadResult::Frame) break;
            slot->image.resize(pixels);
            slot->scratch.resize(pixels);
        } catch (const std::bad_alloc&) {
            stream.readError = "not enough memory for frames of " + std::to_string(format.width) + "x" +
                               std::to_string(format.height);
            break;
        }
        if (!stream.poolConverts) Y4mFrameToYc(stream.converter, slot->frame.data.data(), slot->image.data());
        PushFrame(stream.toFilter, slot);
    }
    CloseFrames(stream.toFilter);
}

void WriteFrames(Stream& stream) {
    if (!WriteY4mHeader(stream.outputFd, stream.reader.format, stream.writeError)) stream.stopReading.store(true);
    FrameSlot* slot = nullptr;
    while (PopFrame(stream.toWrite, slot)) {
        if (stream.writeError.empty()) {
            if (!stream.poolConverts) YcToY4mFrame(stream.converter, slot->result, slot->frame.data.data());
            if (WriteY4mFrame(stream.outputFd, slot->frame, stream.writeError)) {
                UpdateProgress(stream.progress, ++stream.framesWritten);
            } else {
                stream.stopReading.store(true);
            }
        }
        PushFrame(stream.free, slot);
    }
}

struct BandJob {
    const Y4mConverter* converter;
    FrameSlot* slot;
};

void BandToYc(void* context, int32_t band, int32_t bands) {
    const BandJob& job = *static_cast<const BandJob*>(context);
    Y4mBandToYc(*job.converter, job.slot->frame.data.data(), job.slot->image.data(), band, bands);
}

void BandBack(void* context, int32_t band, int32_t bands) {
    const BandJob& job = *static_cast<const BandJob*>(context);
    YcToY4mBand(*job.converter, job.slot->result, job.slot->frame.data.data(), band, bands);
}

// Frames in a regular file of plain FRAME headers, or -1 when that cannot be told.
int64_t FramesInFile(std::FILE* file, const Y4mReader& reader) {
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    const int64_t perFrame = static_cast<int64_t>(FrameDataBytes(reader.format)) + 6;
    const int64_t rest = static_cast<int64_t>(info.st_size) - reader.headerBytes;
    return rest >= 0 && rest % perFrame == 0 ? rest / perFrame : -1;
}

int Fail(const std::string& name, const std::string& message) {
    std::fprintf(stderr, "morvinta: %s: %s\n", name.c_str(), message.c_str());
    return kExitFailure;
}

}  // namespace

int RunY4mStream(const ToolOptions& options, ToolHost& host, ToolInput& source) {
    const std::string& inputName = source.name;
    const std::string outputName = NameOf(options.output, "standard output");
    std::FILE* input = source.file;

    Stream stream;
    std::string error;
    if (!OpenY4mReader(input, kMaxFramePixels, stream.reader, error, source.head)) return Fail(inputName, error);
    InitY4mConverter(stream.reader.format, stream.converter);
    stream.poolConverts = host.pool->count > 1;

    AtomicOutput output;
    if (options.output == "-") {
        stream.outputFd = STDOUT_FILENO;
    } else {
        if (!BeginAtomicOutput(options.output, output, error)) return Fail(outputName, error);
        stream.outputFd = output.fd;
    }

    std::vector<FrameSlot> slots(kSlots);
    for (FrameSlot& slot : slots) PushFrame(stream.free, &slot);
    StartProgress(stream.progress, options.quiet, FramesInFile(input, stream.reader));

    std::thread reader, writer;
    std::string startError;
    {
        CleanupSignalsBlocked blocked;
        try {
            reader = std::thread(ReadFrames, std::ref(stream));
            writer = std::thread(WriteFrames, std::ref(stream));
        } catch (const std::system_error& failure) {
            startError = "cannot start a thread: " + failure.code().message();
        }
    }
    if (!startError.empty()) {
        // The reader, if it started, takes no further slot.
        stream.stopReading.store(true);
        CloseFrames(stream.free);
        if (reader.joinable()) reader.join();
        if (options.output != "-") AbandonAtomicOutput(output);
        std::fprintf(stderr, "morvinta: %s\n", startError.c_str());
        return kExitFailure;
    }
    const Y4mFormat& format = stream.reader.format;
    FrameSlot* slot = nullptr;
    while (PopFrame(stream.toFilter, slot)) {
        BandJob job{&stream.converter, slot};
        if (stream.poolConverts) RunOnThreadPool(*host.pool, BandToYc, &job);
        slot->result = FilterImage(host, slot->image.data(), slot->scratch.data(), format.width, format.height);
        if (stream.poolConverts) RunOnThreadPool(*host.pool, BandBack, &job);
        PushFrame(stream.toWrite, slot);
    }
    CloseFrames(stream.toWrite);
    reader.join();
    writer.join();

    if (!stream.writeError.empty() || !stream.readError.empty()) {
        if (options.output != "-") AbandonAtomicOutput(output);
        AbandonProgress(stream.progress);
        // A write failure is the cause when both happen: it stopped the reading.
        return stream.writeError.empty() ? Fail(inputName, stream.readError) : Fail(outputName, stream.writeError);
    }
    if (options.output != "-" && !CommitAtomicOutput(output, error)) return Fail(outputName, error);
    FinishProgress(stream.progress, stream.framesWritten);
    return kExitSuccess;
}
