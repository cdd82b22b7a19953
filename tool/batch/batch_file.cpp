/*
 * Filters one PNG or YUV4MPEG2 input into one output and reports the outcome with a reason. A PNG
 * is decoded, filtered and encoded in memory before its output is begun, while a stream goes frame
 * by frame into an output already open. Both send their frames through FilterFrame, which picks
 * the worker's own filter or the one shared under a lock. An output is committed only once it is
 * completely written; on other ways out its guard abandons it.
 */
#include "batch/batch_file.h"

#include <new>
#include <vector>

#include "batch/batch_output.h"
#include "morvinta/io/output_sink.h"
#include "morvinta/io/png_io.h"
#include "morvinta/io/png_picture.h"
#include "tool_input.h"
#include "morvinta/io/y4m_image.h"
#include "morvinta/io/y4m_reader.h"
#include "morvinta/io/y4m_writer.h"

namespace morvinta::tool {

namespace kit = morvinta::kit;

namespace {

// Decides whether an open filter can be reused, so a field of the format that matters to opening
// has to be compared here.
bool SameFormat(const kit::ImageFormat& a, const kit::ImageFormat& b) {
    return a.layout == b.layout && a.width == b.width && a.height == b.height && a.bitDepth == b.bitDepth &&
           a.sampleBytes == b.sampleBytes && a.fullRange == b.fullRange && a.sampleShift == b.sampleShift;
}

bool FilterOn(OpenedFilter& opened, const kit::ImageFormat& format, const uint8_t* in, uint8_t* out,
              std::string& error) {
    // Frames and files of one format in a row reuse the open filter. When opening fails, `open` is
    // false and the old format stays recorded, so the next call opens again even if its format
    // matches that one.
    if (!opened.open || !SameFormat(opened.format, format)) {
        opened.open = OpenToolFilter(opened.filter, format, error);
        if (!opened.open) return false;
        opened.format = format;
    }
    return FilterToolFrame(opened.filter, kit::PackedImageIn(format, in), kit::PackedImageOut(format, out), error);
}

bool FilterFrame(FileWorker& worker, const kit::ImageFormat& format, const uint8_t* in, uint8_t* out,
                 std::string& error) {
    SharedFilter& shared = *worker.shared;
    // Widened to 64 bits before multiplying, so that large dimensions cannot overflow. The lock
    // covers opening as well as filtering, because another worker may have left the shared filter
    // open for a different format.
    if (shared.pooled && int64_t{format.width} * format.height >= kLargeFramePixels) {
        std::lock_guard<std::mutex> lock(shared.turn);
        return FilterOn(shared.opened, format, in, out, error);
    }
    return FilterOn(worker.own, format, in, out, error);
}

// Removes the unfinished file however its filtering ends, exceptions
// included; a committed output has nothing left to remove.
struct OutputGuard {
    BatchOutput& output;
    ~OutputGuard() { AbandonBatchOutput(output); }
};

// The whole output from memory.
bool WriteOutput(FileWorker& worker, const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    BatchOutput output;
    if (!BeginBatchOutput(path, worker.slot, output, error)) return false;
    OutputGuard guard{output};
    // The commit is reached only after every byte is written; a failed write skips it and leaves
    // the file to the guard.
    return io::WriteAll(output.fd, bytes.data(), bytes.size(), error) && CommitBatchOutput(output, worker.stamp, error);
}

bool FilterPng(FileWorker& worker, ToolInput& input, const std::string& outputPath, std::string& error) {
    std::vector<uint8_t> file;
    PngPicture picture;
    if (!ReadRestOfInput(input, file, error)) return false;
    // The whole input is in `file` by now, so it need not stay open during the filtering. The
    // Closer in FilterOneFile closes it a second time, which CloseToolInput has to accept.
    CloseToolInput(input);
    if (!io::DecodePng(file, kit::kMaxFramePixels, picture, error)) return false;
    // The order matters: the table is indexed by channels - 1, so 3 channels pick entry 2, Rgb. A
    // count outside 1 to 4 would read outside it.
    const kit::Layout layouts[] = {kit::Layout::Gray, kit::Layout::GrayAlpha, kit::Layout::Rgb, kit::Layout::Rgba};
    // The decoder widens every sample to 16 bits, whatever the picture's depth.
    const kit::ImageFormat format{layouts[picture.channels - 1],
                                  static_cast<int32_t>(picture.width),
                                  static_cast<int32_t>(picture.height),
                                  picture.bitDepth,
                                  static_cast<int32_t>(sizeof picture.samples[0]),
                                  false};
    std::vector<uint16_t> filtered(picture.samples.size());
    if (!FilterFrame(worker, format, reinterpret_cast<const uint8_t*>(picture.samples.data()),
                     reinterpret_cast<uint8_t*>(filtered.data()), error)) {
        return false;
    }
    // Only the samples are exchanged, so the encoder gets the rest of the picture as it was
    // decoded. `file` is then reused for the encoded bytes.
    picture.samples.swap(filtered);
    return io::EncodePng(picture, file, error) && WriteOutput(worker, outputPath, file, error);
}

// Frame by frame, in the memory of two frames, straight into the output.
bool FilterY4m(FileWorker& worker, ToolInput& input, const std::string& outputPath, std::string& error) {
    io::Y4mReader reader;
    if (!io::OpenY4mReader(input.file, kit::kMaxFramePixels, reader, error, input.head)) return false;
    const kit::ImageFormat format = io::Y4mImageFormat(reader.format);
    BatchOutput output;
    // Begun only once the reader has opened, so an input refused there starts no output.
    if (!BeginBatchOutput(outputPath, worker.slot, output, error)) return false;
    OutputGuard guard{output};
    bool written = io::WriteY4mHeader(output.fd, reader.format, error);
    io::Y4mFrame frame;
    std::vector<uint8_t> filtered;
    while (written) {
        const io::Y4mReadResult result = io::ReadY4mFrame(reader, frame, error);
        // `written` stays true here, so a stream without frames is committed as a header alone. A
        // failed read clears it instead, and the frames already written are given up with the
        // output.
        if (result == io::Y4mReadResult::End) break;
        if (result == io::Y4mReadResult::Failed) {
            written = false;
            break;
        }
        filtered.resize(frame.data.size());
        written = FilterFrame(worker, format, frame.data.data(), filtered.data(), error);
        if (!written) break;
        // Puts the filtered samples into the frame to be written and keeps the old buffer for the
        // next round, so the two buffers take turns.
        frame.data.swap(filtered);
        written = io::WriteY4mFrame(output.fd, frame, error);
    }
    return written && CommitBatchOutput(output, worker.stamp, error);
}

}  // namespace

FileOutcome FilterOneFile(FileWorker& worker, const BatchJob& job, std::string& reason) {
    ToolInput input;
    if (!OpenToolInput(job.input, input, reason)) return FileOutcome::Failed;
    // Declared outside the try block, so the input is closed on every return after a successful
    // opening, the out-of-memory one included.
    struct Closer {
        ToolInput& input;
        ~Closer() { CloseToolInput(input); }
    } closer{input};
    try {
        const bool done = input.kind == FileKind::Png ? FilterPng(worker, input, job.output, reason)
                                                      : FilterY4m(worker, input, job.output, reason);
        return done ? FileOutcome::Done : FileOutcome::Failed;
    } catch (const std::bad_alloc&) {
        // Unwinding has already run the output's guard, so the unfinished output is abandoned by
        // now. Running out of memory fails this one input; other exceptions pass on to the caller.
        reason = "out of memory";
        return FileOutcome::Failed;
    }
}

}  // namespace morvinta::tool
