// PNG files of every colour type and depth, written directly with libspng so
// that the tests do not depend on the tool's own encoder.
#ifndef MORVINTA_TOOL_TESTS_PNG_FIXTURES_H
#define MORVINTA_TOOL_TESTS_PNG_FIXTURES_H

#include <spng.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// Builds small PNG pictures of random samples and decodes PNG files to plain RGBA, so that
// pictures can be compared by their pixels. MakePng packs the samples itself, hands them to
// libspng in PNG layout and returns the finished file as a string; DecodeForComparison takes such
// a string through a decoding context of its own. Samples and palette come from one seeded
// generator in a fixed order.
struct PngLayout {
    uint8_t colourType;  // 0 gray, 2 RGB, 3 palette, 4 gray + alpha, 6 RGBA
    uint8_t bitDepth;
    bool transparency;   // a tRNS chunk
    // An odd width leaves part-filled bytes at low depths: 13 one-bit gray samples take 2 bytes,
    // with 3 bits unused.
    uint32_t width = 13;
    uint32_t height = 9;
};

inline int ChannelsOfType(uint8_t colourType) {
    switch (colourType) {
        case 0: case 3: return 1;
        case 4: return 2;
        case 2: return 3;
        default: return 4;
    }
}

// Random samples, packed as the PNG stores them; for a palette picture the
// samples are indices into a random palette of 2^depth entries.
inline std::string MakePng(const PngLayout& layout, uint32_t seed = 7) {
    std::mt19937 random(seed);
    const int channels = ChannelsOfType(layout.colourType);
    const uint32_t maxSample = (1u << layout.bitDepth) - 1;
    std::uniform_int_distribution<uint32_t> sample(0, maxSample);
    const size_t bitsPerRow = size_t{layout.width} * static_cast<size_t>(channels) * layout.bitDepth;
    const size_t rowBytes = (bitsPerRow + 7) / 8;
    // Zeroed because samples below 8 bits are ORed in, and the unused bits at a row's end stay 0.
    std::vector<uint8_t> image(rowBytes * layout.height, 0);
    for (uint32_t y = 0; y < layout.height; ++y) {
        uint8_t* row = &image[y * rowBytes];
        for (size_t i = 0; i < size_t{layout.width} * static_cast<size_t>(channels); ++i) {
            const uint32_t value = sample(random);
            if (layout.bitDepth == 16) {
                const uint16_t host = static_cast<uint16_t>(value);  // the encoder takes host order
                std::memcpy(row + 2 * i, &host, 2);
            } else if (layout.bitDepth == 8) {
                row[i] = static_cast<uint8_t>(value);
            } else {
                // The leftmost sample takes the high bits: at depth 2, sample 5 starts at bit 10,
                // so it goes into byte 1, shifted left by 4.
                const size_t bit = i * layout.bitDepth;
                row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | (value << (8 - layout.bitDepth - bit % 8)));
            }
        }
    }
    spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{layout.width, layout.height, layout.bitDepth, layout.colourType, 0, 0, 0};
    spng_set_ihdr(context, &header);
    if (layout.colourType == 3) {
        spng_plte palette{};
        // One entry for each possible index, so no sample points outside the palette.
        palette.n_entries = maxSample + 1;
        std::uniform_int_distribution<int> byte(0, 255);
        for (uint32_t i = 0; i < palette.n_entries; ++i) {
            palette.entries[i] = {static_cast<uint8_t>(byte(random)), static_cast<uint8_t>(byte(random)),
                                  static_cast<uint8_t>(byte(random)), 255};
        }
        spng_set_plte(context, &palette);
    }
    // PNG allows tRNS only for types 0, 2 and 3. Gray and RGB name one transparent colour (85, 85,
    // 85 for 8-bit RGB); a palette gets one alpha per entry: 0, 37, 74 and so on.
    if (layout.transparency) {
        spng_trns trns{};
        trns.gray = static_cast<uint16_t>(maxSample / 2);
        trns.red = trns.green = trns.blue = static_cast<uint16_t>(maxSample / 3);
        if (layout.colourType == 3) {
            trns.n_type3_entries = maxSample + 1;
            for (uint32_t i = 0; i <= maxSample; ++i) trns.type3_alpha[i] = static_cast<uint8_t>(i * 37 % 256);
        }
        spng_set_trns(context, &trns);
    }
    spng_encode_image(context, image.data(), image.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t length = 0;
    int error = 0;
    // The caller owns this buffer: it is copied by length, since a PNG contains zero bytes, and
    // then freed.
    void* buffer = spng_get_png_buffer(context, &length, &error);
    std::string file(static_cast<const char*>(buffer), length);
    std::free(buffer);
    spng_ctx_free(context);
    return file;
}

struct DecodedPng {
    spng_ihdr header{};
    std::vector<uint8_t> rgba;  // RGBA8 or host-order RGBA16, transparency applied
};

inline DecodedPng DecodeForComparison(const std::string& file) {
    DecodedPng decoded;
    spng_ctx* context = spng_ctx_new(0);
    spng_set_png_buffer(context, file.data(), file.size());
    spng_get_ihdr(context, &decoded.header);
    // 16-bit files keep their full precision; lower depths expand to 8 bits. A 13 x 9 picture
    // takes 468 bytes, or 936 at 16 bits.
    const int format = decoded.header.bit_depth == 16 ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
    size_t size = 0;
    spng_decoded_image_size(context, format, &size);
    decoded.rgba.resize(size);
    spng_decode_image(context, decoded.rgba.data(), size, format, SPNG_DECODE_TRNS);
    spng_ctx_free(context);
    return decoded;
}

#endif  // MORVINTA_TOOL_TESTS_PNG_FIXTURES_H
