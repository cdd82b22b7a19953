/*
 * Converts between PNG files in memory and PngPicture through libspng. Decoding checks the
 * signature and the size, lets the transparency chunk decide the channel layout, decodes every
 * picture to four channels, and then copies only the channels the picture keeps into 16-bit
 * samples. Encoding packs the samples back to their depth and sets the header and the ancillary
 * chunks before the image. Both directions carry a libspng status along, skip the remaining steps
 * once it is non-zero, and turn it into a message. A colour key stays apart from the samples
 * unless the picture had to be expanded.
 */
#include "morvinta/io/png_io.h"

#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace morvinta::io {

namespace {

enum PngColourType : uint8_t { kGray = 0, kRgb = 2, kPalette = 3, kGrayAlpha = 4, kRgba = 6 };

// Far above any chunk of a real picture's colour profile or text, the only
// large ones besides the image data, which is read in pieces.
constexpr size_t kMaxChunkBytes = size_t{64} << 20;
constexpr size_t kMaxChunkCacheBytes = size_t{128} << 20;

// Lets unique_ptr release the libspng context on every return path, the failing ones included.
struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

// The decoder's faults in words that say what happened to the file; the
// rarer ones in the decoder's own words.
std::string SpngText(int code) {
    switch (code) {
        case SPNG_ESIGNATURE:
            return "not a PNG file";
        case SPNG_ECHUNK_CRC:
            return "bad PNG: a chunk's checksum is wrong; the file is damaged";
        case SPNG_EOF:
        case SPNG_IO_EOF:
            return "bad PNG: the file ends early; it is cut short or has no end chunk";
        case SPNG_EIDAT_TOO_SHORT:
            return "bad PNG: the image data is cut short";
        case SPNG_EIDAT_STREAM:
        case SPNG_EZLIB:
            return "bad PNG: the compressed image data is damaged";
        case SPNG_ECHUNK_POS:
            return "bad PNG: a chunk is out of place, or the image data is missing";
        default:
            return std::string("bad PNG: ") + spng_strerror(code);
    }
}

// A chunk getter's result: the chunk is there or it is not. Any other result
// is a fault of the file (met while reading the chunks up to the image data,
// so not necessarily in the chunk asked for); the first one is kept, since
// every later call fails with it.
bool Got(int& fault, int result) {
    if (result == 0) return true;
    if (result != SPNG_ECHUNKAVAIL && fault == 0) fault = result;
    return false;
}

// Transparency adds an alpha channel only where the samples are expanded anyway: a palette picture
// goes from 3 channels to 4, and a 4-bit gray one from 1 to 2. An 8-bit gray picture with a colour
// key keeps 1 channel, and RGB keeps 3, because their key is carried as a chunk instead.
int32_t ChannelsFor(const spng_ihdr& header, bool hasTransparency) {
    switch (header.color_type) {
        case kPalette:
            return hasTransparency ? 4 : 3;
        case kGray:
            return header.bit_depth < 8 && hasTransparency ? 2 : 1;
        case kGrayAlpha:
            return 2;
        case kRgb:
            return 3;
        default:
            return 4;
    }
}

// `channels` must be 1 to 4, since it indexes the table directly: 2 picks entry 1, kGrayAlpha.
// There is no palette entry, so a picture read from a palette is written as RGB or RGBA.
uint8_t ColourTypeFor(int32_t channels) {
    static const uint8_t kTypes[] = {kGray, kGrayAlpha, kRgb, kRgba};
    return kTypes[channels - 1];
}

// Fills in the chunks that are present and leaves the defaults for the rest. Faults gather in
// `fault` instead of stopping the function, so the caller has to test it afterwards.
void ReadAncillary(spng_ctx* context, PngAncillary& extra, int& fault) {
    extra.hasGama = Got(fault, spng_get_gama_int(context, &extra.gama));
    spng_chrm_int chrm{};
    if (Got(fault, spng_get_chrm_int(context, &chrm))) {
        extra.hasChrm = true;
        const uint32_t values[8] = {chrm.white_point_x, chrm.white_point_y, chrm.red_x,  chrm.red_y,
                                    chrm.green_x,       chrm.green_y,       chrm.blue_x, chrm.blue_y};
        std::memcpy(extra.chrm, values, sizeof values);
    }
    extra.hasSrgb = Got(fault, spng_get_srgb(context, &extra.srgbIntent));
    spng_iccp iccp{};
    if (Got(fault, spng_get_iccp(context, &iccp))) {
        extra.hasIccp = true;
        extra.iccpName = iccp.profile_name;
        // The profile is copied because libspng's pointer refers to memory of the context, which
        // is gone once decoding returns.
        extra.iccpProfile.assign(iccp.profile, iccp.profile + iccp.profile_len);
    }
    spng_phys phys{};
    if (Got(fault, spng_get_phys(context, &phys))) {
        extra.hasPhys = true;
        extra.physX = phys.ppu_x;
        extra.physY = phys.ppu_y;
        extra.physUnit = phys.unit_specifier;
    }
}

// Sets only the chunks marked as present. The first failing status blocks every later step and is
// what the caller gets.
int WriteAncillary(spng_ctx* context, const PngAncillary& extra) {
    int status = 0;
    if (extra.hasGama && status == 0) status = spng_set_gama_int(context, extra.gama);
    if (extra.hasChrm && status == 0) {
        spng_chrm_int chrm{extra.chrm[0], extra.chrm[1], extra.chrm[2], extra.chrm[3],
                           extra.chrm[4], extra.chrm[5], extra.chrm[6], extra.chrm[7]};
        status = spng_set_chrm_int(context, &chrm);
    }
    if (extra.hasSrgb && status == 0) status = spng_set_srgb(context, extra.srgbIntent);
    if (extra.hasIccp && status == 0) {
        spng_iccp iccp{};
        // The record starts zeroed and one byte less than its size is copied, so the name stays
        // terminated even when it has to be cut.
        std::strncpy(iccp.profile_name, extra.iccpName.c_str(), sizeof iccp.profile_name - 1);
        iccp.profile_len = extra.iccpProfile.size();
        // The cast only satisfies libspng's non-const field. The bytes still belong to the
        // picture, which outlives the encoder's context.
        iccp.profile = reinterpret_cast<char*>(const_cast<uint8_t*>(extra.iccpProfile.data()));
        status = spng_set_iccp(context, &iccp);
    }
    if (extra.hasPhys && status == 0) {
        spng_phys phys{extra.physX, extra.physY, extra.physUnit};
        status = spng_set_phys(context, &phys);
    }
    if (extra.hasColourKey && status == 0) {
        spng_trns trns{};
        trns.gray = extra.keyGray;
        trns.red = extra.keyRed;
        trns.green = extra.keyGreen;
        trns.blue = extra.keyBlue;
        status = spng_set_trns(context, &trns);
    }
    return status;
}

}  // namespace

bool DecodePng(const std::vector<uint8_t>& file, int64_t maxPixels, PngPicture& picture, std::string& error) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is tested first, so that memcmp never reads past the end of a short or empty
    // file.
    if (file.size() < sizeof kSignature || std::memcmp(file.data(), kSignature, sizeof kSignature) != 0) {
        error = "not a PNG file";
        return false;
    }
    Context context(spng_ctx_new(0));
    if (!context) {
        error = "out of memory";
        return false;
    }
    spng_ihdr header{};
    // A bad checksum of a critical chunk refuses the file; an ancillary chunk
    // with one is dropped. Chunks are limited in size so that a damaged
    // length cannot ask for more memory than a real picture's chunks need.
    int status = spng_set_crc_action(context.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    if (status == 0) status = spng_set_chunk_limits(context.get(), kMaxChunkBytes, kMaxChunkCacheBytes);
    if (status == 0) status = spng_set_png_buffer(context.get(), file.data(), file.size());
    if (status == 0) status = spng_get_ihdr(context.get(), &header);
    if (status != 0) {
        error = SpngText(status);
        return false;
    }
    // Widening to 64 bits keeps the product from wrapping: 65536x65536 would be 0 in 32 bits and
    // pass the limit. The test comes before any pixel storage is allocated.
    if (int64_t{header.width} * header.height > maxPixels) {
        error = "picture of " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                " pixels is too large (at most " + std::to_string(maxPixels) + " pixels)";
        return false;
    }
    int fault = 0;
    spng_trns trns{};
    // Asked for before decoding, because both the channel count and the decode flags depend on
    // whether the file has transparency.
    const bool hasTransparency = Got(fault, spng_get_trns(context.get(), &trns));
    if (fault != 0) {
        error = SpngText(fault);
        return false;
    }
    const bool expanded = header.color_type == kPalette || header.bit_depth < 8;

    // From here on the caller's picture is overwritten, and a later failure can leave it partly
    // filled; its contents count only when the function returns true.
    picture = PngPicture{};
    picture.width = header.width;
    picture.height = header.height;
    picture.channels = ChannelsFor(header, hasTransparency);
    picture.bitDepth = header.bit_depth == 16 ? 16 : 8;

    // Decoded as RGBA of the output's depth, then narrowed to its channels.
    const int format = picture.bitDepth == 16 ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
    // Transparency goes into the alpha channel only for expanded pictures. For an 8- or 16-bit
    // picture the key is left unapplied here and handed on in the ancillary data below.
    const int flags = expanded && hasTransparency ? SPNG_DECODE_TRNS : 0;
    size_t bytes = 0;
    // Four channels of one or two bytes each: a 100x50 picture takes 20000 bytes at 8 bits and
    // 40000 at 16.
    status = spng_decoded_image_size(context.get(), format, &bytes);
    std::vector<uint8_t> rgba;
    if (status == 0) {
        rgba.resize(bytes);
        status = spng_decode_image(context.get(), rgba.data(), rgba.size(), format, flags);
    }
    // The chunks after the image, to the end chunk, with their checksums and
    // that of the image data's last chunk.
    if (status == 0) status = spng_decode_chunks(context.get());
    if (status != 0) {
        error = SpngText(status);
        return false;
    }
    if (hasTransparency && !expanded) {
        picture.ancillary.hasColourKey = true;
        picture.ancillary.keyGray = trns.gray;
        picture.ancillary.keyRed = trns.red;
        picture.ancillary.keyGreen = trns.green;
        picture.ancillary.keyBlue = trns.blue;
    }
    ReadAncillary(context.get(), picture.ancillary, fault);
    if (fault != 0) {
        error = SpngText(fault);
        return false;
    }

    // Which of the decoded R, G, B and A each output channel takes. Gray decodes with R, G and B
    // equal, so R alone stands for it, and gray with alpha takes positions 0 and 3.
    static const int kPick[4][4] = {{0}, {0, 3}, {0, 1, 2}, {0, 1, 2, 3}};
    const int* pick = kPick[picture.channels - 1];
    const size_t pixels = size_t{picture.width} * picture.height;
    const size_t channels = static_cast<size_t>(picture.channels);
    picture.samples.resize(pixels * channels);
    for (size_t i = 0; i < pixels; ++i) {
        for (size_t c = 0; c < channels; ++c) {
            // An index in samples, not bytes. For pixel 2 of a gray and alpha picture, channel 1
            // reads sample 4 * 2 + 3 = 11 and is stored at 2 * 2 + 1 = 5.
            const size_t source = 4 * i + static_cast<size_t>(pick[c]);
            uint16_t value;
            if (picture.bitDepth == 16) {
                // The offset is doubled because `rgba` holds bytes: sample 11 lies in bytes 22 and
                // 23, already in host order. Copying avoids reading a byte buffer through a
                // uint16_t pointer.
                std::memcpy(&value, rgba.data() + 2 * source, 2);
            } else {
                value = rgba[source];
            }
            picture.samples[i * channels + c] = value;
        }
    }
    return true;
}

bool EncodePng(const PngPicture& picture, std::vector<uint8_t>& file, std::string& error) {
    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        error = "out of memory";
        return false;
    }
    spng_ihdr header{};
    header.width = picture.width;
    header.height = picture.height;
    header.bit_depth = static_cast<uint8_t>(picture.bitDepth);
    header.color_type = ColourTypeFor(picture.channels);

    // 16-bit samples go to the encoder in host order.
    std::vector<uint8_t> packed(picture.samples.size() * (picture.bitDepth == 16 ? 2 : 1));
    if (picture.bitDepth == 16) {
        std::memcpy(packed.data(), picture.samples.data(), packed.size());
    } else {
        // Keeps the low byte only, so samples of an 8-bit picture must not exceed 255; 300 would
        // come out as 44.
        for (size_t i = 0; i < picture.samples.size(); ++i) packed[i] = static_cast<uint8_t>(picture.samples[i]);
    }

    // Has to be chosen before encoding starts; it makes libspng collect the file in memory, where
    // spng_get_png_buffer fetches it.
    int status = spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (status == 0) status = spng_set_ihdr(context.get(), &header);
    // The header goes in first, since the meaning of a colour key depends on the picture's colour
    // type.
    if (status == 0) status = WriteAncillary(context.get(), picture.ancillary);
    if (status == 0) {
        // SPNG_FMT_PNG says the pixels already have the header's channels and depth, and
        // finalizing writes the end chunk, without which the file would be incomplete.
        status = spng_encode_image(context.get(), packed.data(), packed.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    }
    size_t length = 0;
    // Ownership of the buffer passes to this function, so both paths below release it with free;
    // on the failing path it may be null, which free accepts.
    void* buffer = status == 0 ? spng_get_png_buffer(context.get(), &length, &status) : nullptr;
    if (status != 0 || buffer == nullptr) {
        error = std::string("cannot encode PNG: ") + spng_strerror(status);
        std::free(buffer);
        return false;
    }
    const uint8_t* begin = static_cast<const uint8_t*>(buffer);
    file.assign(begin, begin + length);
    std::free(buffer);
    return true;
}

}  // namespace morvinta::io
