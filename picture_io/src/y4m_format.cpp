/*
 * Turns the text header of a YUV4MPEG2 stream into the numbers needed to size and interpret its
 * frames. ParseY4mHeader checks the magic, rejects control bytes, walks the space-separated
 * fields, and only then validates the size and looks the colour space up in a table. The chroma
 * and byte-count functions work from the resulting Y4mFormat alone. Text from the header passes
 * through PrintableBytes before it is quoted in an error.
 */
#include "morvinta/io/y4m_format.h"

#include <cstring>
#include <vector>

#include "morvinta/io/printable_bytes.h"

namespace morvinta::io {

namespace {

struct ColourSpace {
    const char* name;
    int32_t bitDepth;
    bool mono;
    int32_t shiftX;
    int32_t shiftY;
};

// The 4:2:0 variants differ only in where chroma is sited, which whole-sample
// replication and averaging do not depend on.
const ColourSpace kColourSpaces[] = {
    {"420jpeg", 8, false, 1, 1},  {"420mpeg2", 8, false, 1, 1}, {"420paldv", 8, false, 1, 1},
    {"420", 8, false, 1, 1},      {"422", 8, false, 1, 0},      {"444", 8, false, 0, 0},
    {"mono", 8, true, 0, 0},      {"420p10", 10, false, 1, 1},  {"420p12", 12, false, 1, 1},
    {"420p16", 16, false, 1, 1},  {"422p10", 10, false, 1, 0},  {"422p12", 12, false, 1, 0},
    {"422p16", 16, false, 1, 0},  {"444p10", 10, false, 0, 0},  {"444p12", 12, false, 0, 0},
    {"444p16", 16, false, 0, 0},  {"mono10", 10, true, 0, 0},   {"mono12", 12, true, 0, 0},
    {"mono16", 16, true, 0, 0},
};

// A decimal dimension; anything past 10 digits is too large anyway.
bool ParseDimension(const std::string& text, int64_t& value) {
    // Ten digits reach at most 9999999999, which fits int64_t, so the loop below cannot overflow.
    if (text.empty() || text.size() > 10) return false;
    value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    return true;
}

// Runs of spaces yield no empty fields: " W4  H2" gives "W4" and "H2". The parser relies on this
// when it reads the first character of each field.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        if (end > start) fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

}  // namespace

// Returns true when a bad byte was found, so true is the failing case for callers.
bool FindHeaderControlByte(const std::string& line, const std::string& header, size_t from, std::string& error) {
    for (size_t at = from; at < line.size(); ++at) {
        const unsigned char byte = static_cast<unsigned char>(line[at]);
        if (byte >= 0x20 && byte != 0x7f) continue;
        // The field is the text between the last space and the bad byte. In "YUV4MPEG2 W64"
        // followed by a carriage return, that byte has index 13, so the message says byte 14,
        // after "W64".
        const size_t space = line.rfind(' ', at);
        const size_t fieldStart = space == std::string::npos ? 0 : space + 1;
        const std::string field = line.substr(fieldStart, at - fieldStart);
        error = header + " holds " + ByteName(byte) + " at byte " + std::to_string(at + 1) +
                (field.empty() ? std::string() : ", after \"" + PrintableBytes(field) + "\"") +
                "; a header is printable text, its fields separated by spaces, ended by a newline alone";
        if (byte == '\r') error += " (was the file saved with Windows line ends?)";
        return true;
    }
    return false;
}

// Rounds up, so that an odd last column still has chroma: width 5 with shift 1 gives (5 + 1) >> 1
// = 3. Mono has no chroma planes and gives 0.
int32_t ChromaWidth(const Y4mFormat& format) {
    return format.mono ? 0 : (format.width + (1 << format.chromaShiftX) - 1) >> format.chromaShiftX;
}

int32_t ChromaHeight(const Y4mFormat& format) {
    return format.mono ? 0 : (format.height + (1 << format.chromaShiftY) - 1) >> format.chromaShiftY;
}

size_t BytesPerSample(const Y4mFormat& format) { return format.bitDepth > 8 ? 2 : 1; }

// For a 5x3 frame in 420p10, luma is 15 samples and each chroma plane 3 * 2 = 6, so (15 + 12) * 2
// = 54 bytes.
size_t FrameDataBytes(const Y4mFormat& format) {
    const size_t luma = static_cast<size_t>(format.width) * static_cast<size_t>(format.height);
    const size_t chroma = static_cast<size_t>(ChromaWidth(format)) * static_cast<size_t>(ChromaHeight(format));
    return (luma + 2 * chroma) * BytesPerSample(format);
}

// Written out by hand, so a change to kColourSpaces needs the same change here.
const char* SupportedY4mColourSpaces() {
    return "420jpeg, 420mpeg2, 420paldv, 420, 422, 444, mono, 420p10, 420p12, 420p16, 422p10, 422p12, "
           "422p16, 444p10, 444p12, 444p16, mono10, mono12, mono16";
}

bool ParseY4mHeader(const std::string& line, int64_t maxPixels, Y4mFormat& format, std::string& error) {
    static const char kMagic[] = "YUV4MPEG2";
    const size_t magicLength = sizeof kMagic - 1;
    // The magic must end the line or be followed by a space, so "YUV4MPEG2X" is refused. The magic
    // alone passes here and fails later for its missing width.
    if (line.compare(0, magicLength, kMagic) != 0 || (line.size() > magicLength && line[magicLength] != ' ')) {
        error = "bad magic: not a YUV4MPEG2 stream";
        return false;
    }
    if (FindHeaderControlByte(line, "the stream header", 0, error)) return false;
    format = Y4mFormat{};
    format.headerLine = line;
    // -1 marks a field not yet seen, which keeps a missing size apart from an explicit 0; each
    // gets its own message. A repeated field replaces the earlier value.
    int64_t width = -1, height = -1;
    std::string colourSpace = "420jpeg";  // what a stream without a C field means
    for (const std::string& field : SplitFields(line.substr(magicLength))) {
        const char tag = field[0];
        const std::string value = field.substr(1);
        if (value.empty()) {
            error = std::string("header field ") + tag + " has no value";
            return false;
        }
        if (tag == 'W' || tag == 'H') {
            int64_t parsed = 0;
            if (!ParseDimension(value, parsed)) {
                error = std::string("header field ") + tag + " is not a valid size: " + PrintableBytes(value);
                return false;
            }
            (tag == 'W' ? width : height) = parsed;
        } else if (tag == 'C') {
            colourSpace = value;
        } else if (tag == 'X' && value.compare(0, 11, "COLORRANGE=") == 0) {
            const std::string range = value.substr(11);
            if (range == "FULL") {
                format.fullRange = true;
            } else if (range == "LIMITED") {
                format.fullRange = false;
            } else {
                error = "unsupported XCOLORRANGE value " + PrintableBytes(range) + " (supported: FULL, LIMITED)";
                return false;
            }
        }
        // F, I, A and other X fields do not affect the samples; they pass through in headerLine.
    }
    if (width < 0 || height < 0) {
        error = width < 0 ? "missing W (frame width) in the header" : "missing H (frame height) in the header";
        return false;
    }
    if (width == 0 || height == 0) {
        error = "frame size " + std::to_string(width) + "x" + std::to_string(height) + " is empty";
        return false;
    }
    // Each side is compared alone first, because two ten-digit sizes could overflow int64_t when
    // multiplied. This also bounds both for the narrowing to int32_t below, as long as maxPixels
    // itself fits there.
    if (width > maxPixels || height > maxPixels || width * height > maxPixels) {
        error = "frame size " + std::to_string(width) + "x" + std::to_string(height) + " is too large (at most " +
                std::to_string(maxPixels) + " pixels)";
        return false;
    }
    const ColourSpace* known = nullptr;
    for (const ColourSpace& candidate : kColourSpaces) {
        // The whole name has to match, case included, so "420P10" is unsupported.
        if (colourSpace == candidate.name) known = &candidate;
    }
    if (known == nullptr) {
        error = "unsupported colour space C" + PrintableBytes(colourSpace) + " (supported: " +
                SupportedY4mColourSpaces() + ")";
        return false;
    }
    format.width = static_cast<int32_t>(width);
    format.height = static_cast<int32_t>(height);
    format.bitDepth = known->bitDepth;
    format.mono = known->mono;
    format.chromaShiftX = known->shiftX;
    format.chromaShiftY = known->shiftY;
    return true;
}

}  // namespace morvinta::io
