#include "morvinta/io/y4m_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "morvinta/io/printable_bytes.h"

namespace morvinta::io {

namespace {

enum class LineResult { Line, EndOfFile, TooLong, ReadError };

// Reads up to the next newline, which it consumes but does not store.
// `line` may already hold the start of the line.
LineResult ReadLine(std::FILE* file, std::string& line) {
    for (;;) {
        const int ch = std::getc(file);
        if (ch == EOF) return std::ferror(file) ? LineResult::ReadError : LineResult::EndOfFile;
        if (ch == '\n') return LineResult::Line;
        if (line.size() >= kMaxY4mHeaderBytes) return LineResult::TooLong;
        line.push_back(static_cast<char>(ch));
    }
}

std::string ReadErrorText() { return std::string("read error: ") + std::strerror(errno); }

// Reads `bytes` bytes into `data` and returns how many arrived. Storage grows
// with what arrives, so that a stream that claims huge frames and ends early
// costs no more than it holds; once a whole frame has come, it is reused.
size_t ReadFrameData(std::FILE* file, std::vector<uint8_t>& data, size_t bytes) {
    if (data.size() == bytes) return std::fread(data.data(), 1, bytes, file);
    constexpr size_t kFirstPiece = size_t{1} << 20;
    data.clear();
    size_t got = 0;
    while (got < bytes) {
        const size_t want = std::min(bytes, std::max(kFirstPiece, 2 * got));
        data.resize(want);
        const size_t arrived = std::fread(data.data() + got, 1, want - got, file);
        got += arrived;
        if (got < want) break;
    }
    return got;
}

// Says what stands where frame `number`'s header should. `seen` holds the
// bytes read of it so far, the last one being the first that does not fit;
// a few more are read to show, as the stream is given up anyway.
std::string BadFrameHeaderText(std::FILE* file, int64_t number, const Y4mFormat& format, std::string seen) {
    const std::string which = "frame " + std::to_string(number);
    const unsigned char wrong = static_cast<unsigned char>(seen.back());
    if (seen.size() > 1 && (wrong < 0x20 || wrong == 0x7f)) {
        return which + ": its header holds " + ByteName(wrong) + " after \"" +
               PrintableBytes(seen.substr(0, seen.size() - 1)) + "\", where a space or a newline should be" +
               (wrong == '\r' ? " (was the file saved with Windows line ends?)" : "");
    }
    constexpr size_t kShown = 12;
    for (int ch; seen.size() < kShown && (ch = std::getc(file)) != EOF;) seen.push_back(static_cast<char>(ch));
    std::string text = which + ": expected a frame header (FRAME), found \"" + PrintableBytes(seen) + "\"";
    // Where a frame holds other than W x H samples of the C tag's layout, the
    // next header is looked for in the middle of a frame: ffmpeg 5.1 writes
    // odd-width frames above 8 bits a few bytes short.
    if (number > 1) {
        text += " (frame " + std::to_string(number - 1) + " may be shorter or longer than the " +
                std::to_string(FrameDataBytes(format)) + " bytes that the stream header's W, H and C call for; " +
                "ffmpeg 5.1 writes such frames at odd widths above 8 bits)";
    }
    return text;
}

}  // namespace

bool OpenY4mReader(std::FILE* file, int64_t maxPixels, Y4mReader& reader, std::string& error,
                   const std::string& alreadyRead) {
    reader = Y4mReader{};
    reader.file = file;
    // The magic is checked before looking for the newline, so that a file of
    // another kind is named as such rather than as an over-long header.
    static const char kMagic[] = "YUV4MPEG2";
    std::string line;
    size_t taken = 0;  // of alreadyRead
    for (size_t i = 0; i + 1 < sizeof kMagic; ++i) {
        const int ch = taken < alreadyRead.size() ? static_cast<unsigned char>(alreadyRead[taken++]) : std::getc(file);
        if (ch == EOF && std::ferror(file)) {
            error = ReadErrorText();
            return false;
        }
        if (ch == EOF && i == 0) {
            error = "empty input: no YUV4MPEG2 header";
            return false;
        }
        if (ch != kMagic[i]) {
            error = "bad magic: not a YUV4MPEG2 stream";
            return false;
        }
        line.push_back(static_cast<char>(ch));
    }
    // The rest of what was read ahead is the header line's next part.
    line.append(alreadyRead, taken, std::string::npos);
    switch (ReadLine(file, line)) {
        case LineResult::Line:
            break;
        case LineResult::EndOfFile:
            error = "truncated stream header (no newline)";
            return false;
        case LineResult::TooLong:
            error = "stream header longer than " + std::to_string(kMaxY4mHeaderBytes) + " bytes";
            return false;
        case LineResult::ReadError:
            error = ReadErrorText();
            return false;
    }
    reader.headerBytes = static_cast<int64_t>(line.size()) + 1;
    return ParseY4mHeader(line, maxPixels, reader.format, error);
}

Y4mReadResult ReadY4mFrame(Y4mReader& reader, Y4mFrame& frame, std::string& error) {
    const int64_t number = reader.framesRead + 1;
    const std::string which = "frame " + std::to_string(number);
    frame.headerLine.clear();
    // "FRAME" and the character after it are checked as they come, so that
    // bytes of another kind are named as such rather than as an over-long or
    // unended header.
    static const char kWord[] = "FRAME";
    const size_t wordLength = sizeof kWord - 1;
    bool ended = false;  // the header's newline has been read
    while (!ended && frame.headerLine.size() <= wordLength) {
        const int ch = std::getc(reader.file);
        if (ch == EOF) {
            if (std::ferror(reader.file)) {
                error = ReadErrorText();
                return Y4mReadResult::Failed;
            }
            if (frame.headerLine.empty()) return Y4mReadResult::End;
            error = "truncated " + which + " (its header has no newline)";
            return Y4mReadResult::Failed;
        }
        const size_t at = frame.headerLine.size();
        ended = at == wordLength && ch == '\n';
        if (!ended && (at < wordLength ? ch != kWord[at] : ch != ' ')) {
            error = BadFrameHeaderText(reader.file, number, reader.format, frame.headerLine + static_cast<char>(ch));
            return Y4mReadResult::Failed;
        }
        if (!ended) frame.headerLine.push_back(static_cast<char>(ch));
    }
    if (!ended) {
        switch (ReadLine(reader.file, frame.headerLine)) {
            case LineResult::Line:
                break;
            case LineResult::EndOfFile:
                error = "truncated " + which + " (its header has no newline)";
                return Y4mReadResult::Failed;
            case LineResult::TooLong:
                error = which + ": frame header longer than " + std::to_string(kMaxY4mHeaderBytes) + " bytes";
                return Y4mReadResult::Failed;
            case LineResult::ReadError:
                error = ReadErrorText();
                return Y4mReadResult::Failed;
        }
    }
    // The fields after FRAME are copied into the output: they follow the
    // stream header's rule.
    if (FindHeaderControlByte(frame.headerLine, which + "'s header", wordLength, error)) {
        return Y4mReadResult::Failed;
    }
    const size_t bytes = FrameDataBytes(reader.format);
    const size_t got = ReadFrameData(reader.file, frame.data, bytes);
    if (got != bytes) {
        if (std::ferror(reader.file)) {
            error = ReadErrorText();
        } else {
            error = "truncated " + which + " (got " + std::to_string(got) + " of " + std::to_string(bytes) +
                    " bytes)";
        }
        return Y4mReadResult::Failed;
    }
    reader.framesRead = number;
    return Y4mReadResult::Frame;
}

}  // namespace morvinta::io
