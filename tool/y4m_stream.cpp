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
#include "file_kind.h"
#include "frame_queue.h"
#include "pipe_buffer.h"
#include "progress.h"
#include "morvinta/io/y4m_reader.h"
#include "morvinta/io/y4m_writer.h"
#include "morvinta/io/y4m_image.h"

namespace morvinta::tool {

namespace {

namespace kit = morvinta::kit;

// One reading, one filtering and one writing at a time.
constexpr int kSlots = 3;

struct FrameSlot {
    io::Y4mFrame frame;           // as read; once filtered, its data holds the output
    std::vector<uint8_t> output;  // what the filter writes, swapped into the frame
};

struct Y4mRun {
    io::Y4mReader reader;
    int outputFd = -1;
    FrameQueue<FrameSlot*> free, toFilter, toWrite;
    std::atomic<bool> stopReading{false};
    std::string readError;   // set by the reader thread, read after it is joined
    std::string writeError;  // likewise for the writer thread
    int64_t framesWritten = 0;
    Progress progress;
};

void ReadFrames(Y4mRun& stream) {
    const io::Y4mFormat& format = stream.reader.format;
    FrameSlot* slot = nullptr;
    while (!stream.stopReading.load() && PopFrame(stream.free, slot)) {
        // A slot's memory is had only for a frame that has arrived whole, so
        // that a stream with a large frame size and no frames costs nothing.
        try {
            const io::Y4mReadResult result = io::ReadY4mFrame(stream.reader, slot->frame, stream.readError);
            if (result != io::Y4mReadResult::Frame) break;
            slot->output.resize(slot->frame.data.size());
        } catch (const std::bad_alloc&) {
            stream.readError = "not enough memory for frames of " + std::to_string(format.width) + "x" +
                               std::to_string(format.height);
            break;
        }
        PushFrame(stream.toFilter, slot);
    }
    CloseFrames(stream.toFilter);
}

void WriteFrames(Y4mRun& stream) {
    if (!io::WriteY4mHeader(stream.outputFd, stream.reader.format, stream.writeError)) stream.stopReading.store(true);
    FrameSlot* slot = nullptr;
    while (PopFrame(stream.toWrite, slot)) {
        if (stream.writeError.empty()) {
            if (io::WriteY4mFrame(stream.outputFd, slot->frame, stream.writeError)) {
                UpdateProgress(stream.progress, ++stream.framesWritten);
            } else {
                stream.stopReading.store(true);
            }
        }
        PushFrame(stream.free, slot);
    }
}

// Frames in a regular file of plain FRAME headers, or -1 when that cannot be told.
int64_t FramesInFile(std::FILE* file, const io::Y4mReader& reader) {
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    const int64_t perFrame = static_cast<int64_t>(io::FrameDataBytes(reader.format)) + 6;
    const int64_t rest = static_cast<int64_t>(info.st_size) - reader.headerBytes;
    return rest >= 0 && rest % perFrame == 0 ? rest / perFrame : -1;
}

int Fail(const std::string& name, const std::string& message) {
    std::fprintf(stderr, "morvinta: %s: %s\n", name.c_str(), message.c_str());
    return kExitFailure;
}

}  // namespace

int RunY4mStream(const ToolOptions& options, ToolFilter& filter, ToolInput& source) {
    const std::string& inputName = source.name;
    const bool toStandardOutput = NamesStandardOutput(options.output);
    const std::string outputName = options.output == "-" ? "standard output" : options.output;
    std::FILE* input = source.file;

    Y4mRun stream;
    std::string error;
    if (!io::OpenY4mReader(input, kit::kMaxFramePixels, stream.reader, error, source.head)) return Fail(inputName, error);
    const kit::ImageFormat imageFormat = io::Y4mImageFormat(stream.reader.format);
    if (!OpenToolFilter(filter, imageFormat, error)) return Fail(inputName, error);

    AtomicOutput output;
    if (toStandardOutput) {
        stream.outputFd = STDOUT_FILENO;
        EnlargePipeBuffer(STDOUT_FILENO);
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
        if (!toStandardOutput) AbandonAtomicOutput(output);
        std::fprintf(stderr, "morvinta: %s\n", startError.c_str());
        return kExitFailure;
    }
    FrameSlot* slot = nullptr;
    std::string filterError;
    while (PopFrame(stream.toFilter, slot)) {
        // The strip buffers, too, are had only once a frame has come: the
        // stream reserves them with the first.
        if (filterError.empty()) {
            FilterToolFrame(filter, kit::PackedImageIn(imageFormat, slot->frame.data.data()),
                            kit::PackedImageOut(imageFormat, slot->output.data()), filterError);
        }
        if (!filterError.empty()) {
            // Nothing more is written; the reader stops at its next frame.
            stream.stopReading.store(true);
            PushFrame(stream.free, slot);
            continue;
        }
        slot->frame.data.swap(slot->output);
        PushFrame(stream.toWrite, slot);
    }
    CloseFrames(stream.toWrite);
    reader.join();
    writer.join();

    // What stopped the filtering stopped the reading too.
    if (!filterError.empty()) stream.readError = filterError;
    if (!stream.writeError.empty() || !stream.readError.empty()) {
        if (!toStandardOutput) AbandonAtomicOutput(output);
        AbandonProgress(stream.progress);
        // A write failure is the cause when both happen: it stopped the reading.
        return stream.writeError.empty() ? Fail(inputName, stream.readError) : Fail(outputName, stream.writeError);
    }
    if (!toStandardOutput && !CommitAtomicOutput(output, error)) return Fail(outputName, error);
    FinishProgress(stream.progress, stream.framesWritten);
    return kExitSuccess;
}

}  // namespace morvinta::tool
