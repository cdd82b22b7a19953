// Feeds arbitrary bytes to the PNG decoder, and every picture it accepts
// through the conversion to YC, the filter and the encoder. With no pixel
// qualifying the samples must come back exactly; filtered, the encoded file
// must decode to the filtered picture with its chunks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "morvinta/io/png_io.h"
#include "png_job.h"
#include "tool_filter.h"

using namespace morvinta::tool;
namespace io = morvinta::io;

namespace {

// Small enough that no input can make the fuzzer run out of memory or time.
constexpr int64_t kFuzzMaxPixels = int64_t{1} << 14;

// One filter for every input, on the calling thread alone, as the tool's
// with --threads 1.
ToolFilter& Filter() {
    static ToolFilter filter;
    return filter;
}

uint32_t BigEndian32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// Gives every chunk that lies whole in the file the right checksum, so that
// mutations reach the decoder's later stages instead of stopping at the
// first checksum.
void MendChecksums(std::vector<uint8_t>& file) {
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = BigEndian32(&file[at]);
        if (length > file.size() - at - 12) break;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, &file[at + 4], length + 4));
        for (size_t i = 0; i < 4; ++i) file[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + size_t{length};
    }
}

bool SameAncillary(const PngAncillary& a, const PngAncillary& b) {
    return a.hasGama == b.hasGama && a.gama == b.gama && a.hasChrm == b.hasChrm &&
           std::memcmp(a.chrm, b.chrm, sizeof a.chrm) == 0 && a.hasSrgb == b.hasSrgb && a.srgbIntent == b.srgbIntent &&
           a.hasIccp == b.hasIccp && a.iccpName == b.iccpName && a.iccpProfile == b.iccpProfile &&
           a.hasPhys == b.hasPhys && a.physX == b.physX && a.physY == b.physY && a.physUnit == b.physUnit &&
           a.hasColourKey == b.hasColourKey && a.keyGray == b.keyGray && a.keyRed == b.keyRed &&
           a.keyGreen == b.keyGreen && a.keyBlue == b.keyBlue;
}

bool SamePicture(const PngPicture& a, const PngPicture& b) {
    return a.width == b.width && a.height == b.height && a.channels == b.channels && a.bitDepth == b.bitDepth &&
           a.samples == b.samples && SameAncillary(a.ancillary, b.ancillary);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;  // no room for a signature, and the settings below read six bytes
    std::vector<uint8_t> file(data, data + size);
    // Odd-sized inputs keep their checksums, so that those are checked too.
    if (size % 2 == 0) MendChecksums(file);
    PngPicture decoded;
    std::string error;
    if (!io::DecodePng(file, kFuzzMaxPixels, decoded, error)) return 0;
    ToolFilter& filter = Filter();

    // Nothing qualifies within a 45-degree mask: every sample comes back.
    morvinta::kit::Settings settings = morvinta::kit::DefaultSettings();
    settings.angleMask = 45;
    filter.settings = settings;
    PngPicture picture = decoded;
    if (!FilterPicture(filter, picture, error) || picture.samples != decoded.samples) std::abort();

    // Settings taken from the input's last bytes, so that the fuzzer varies them.
    settings = morvinta::kit::DefaultSettings();
    settings.thresholdA = data[size - 1] % 257;
    settings.thresholdB = data[size - 2] % 257;
    settings.angleMask = data[size - 3] % 46;
    settings.strength = data[size - 4] % 257;
    settings.passCount = 1 + data[size - 5] % 8;
    settings.showEdges = data[size - 6] % 5 == 0;
    filter.settings = settings;
    picture = decoded;
    if (!FilterPicture(filter, picture, error)) std::abort();

    std::vector<uint8_t> encoded;
    PngPicture again;
    if (!io::EncodePng(picture, encoded, error)) std::abort();
    if (!io::DecodePng(encoded, kFuzzMaxPixels, again, error) || !SamePicture(again, picture)) std::abort();
    return 0;
}
