// What a YUV4MPEG2 stream header tells about its frames.
#ifndef MORVINTA_IO_Y4M_FORMAT_H
#define MORVINTA_IO_Y4M_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "morvinta/kit/stream.h"

namespace morvinta::io {

// Frames larger than the kit's largest picture are refused before anything
// is allocated.
using morvinta::kit::kMaxFramePixels;
// Longest stream or frame header line accepted, newline excluded.
constexpr size_t kMaxY4mHeaderBytes = 4096;

struct Y4mFormat {
    std::string headerLine;   // the whole header line without its newline, written back verbatim
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitDepth = 8;     // 8 to 16; more than 8 means two little-endian bytes per sample
    bool mono = false;        // luma plane only
    int32_t chromaShiftX = 1; // log2 of the horizontal chroma subsampling
    int32_t chromaShiftY = 1; // log2 of the vertical chroma subsampling
    bool fullRange = false;   // XCOLORRANGE=FULL
};

int32_t ChromaWidth(const Y4mFormat& format);
int32_t ChromaHeight(const Y4mFormat& format);
size_t BytesPerSample(const Y4mFormat& format);
size_t FrameDataBytes(const Y4mFormat& format);

// A byte that has no place in a header line, the stream's or a frame's: a
// control character, such as the carriage return of a file saved with
// Windows line ends, a NUL byte or an escape that would recolour a terminal.
// Found at or after byte `from`, it is named in `error` with where it
// stands, as "<header> holds ...", since in a message (or copied into the
// output) it would be invisible or cut the text short.
bool FindHeaderControlByte(const std::string& line, const std::string& header, size_t from, std::string& error);

// Parses a stream header line (newline excluded). On failure returns false and
// says what is wrong in `error`. Frames of more than `maxPixels` are refused.
bool ParseY4mHeader(const std::string& line, int64_t maxPixels, Y4mFormat& format, std::string& error);

// The colour-space names accepted in the C field, for help texts.
const char* SupportedY4mColourSpaces();

}  // namespace morvinta::io

#endif  // MORVINTA_IO_Y4M_FORMAT_H
