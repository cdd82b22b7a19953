// PNG decoding to the picture record and encoding back: which pictures are
// expanded, and what passes through.
#include <gtest/gtest.h>

#include <spng.h>

#include <cstring>
#include <vector>

#include "morvinta/io/png_io.h"
#include "morvinta/io/y4m_format.h"
#include "png_fixtures.h"

using namespace morvinta::io;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A PNG layout to generate (colour type, bit depth, tRNS present) and the channels, depth and
// colour key flag that decoding it must report.
struct ExpansionCase {
    PngLayout layout;
    int32_t channels;
    int32_t bitDepth;
    bool colourKey;
};

TEST(PngIo, ExpandsPaletteAndLowDepthAndKeepsTheRest) {
    // Palette and low-depth gray come out at 8 bits, and their tRNS becomes an alpha channel: {3,
    // 4, true} gives 4 channels, {0, 2, true} gives 2. Gray or RGB at 8 bits keeps its channels,
    // and tRNS is reported as a colour key instead.
    const ExpansionCase cases[] = {
        {{3, 1, false}, 3, 8, false}, {{3, 4, true}, 4, 8, false},   {{3, 8, true}, 4, 8, false},
        {{0, 1, false}, 1, 8, false}, {{0, 2, true}, 2, 8, false},   {{0, 4, false}, 1, 8, false},
        {{0, 8, true}, 1, 8, true},   {{0, 16, false}, 1, 16, false}, {{4, 16, false}, 2, 16, false},
        {{2, 8, true}, 3, 8, true},   {{2, 16, false}, 3, 16, false}, {{6, 8, false}, 4, 8, false},
    };
    for (const ExpansionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour type " << int{c.layout.colourType} << ", " << int{c.layout.bitDepth}
                                        << " bits" << (c.layout.transparency ? ", tRNS" : ""));
        const std::string file = MakePng(c.layout);
        PngPicture picture;
        std::string error;
        ASSERT_TRUE(DecodePng(Bytes(file), kMaxFramePixels, picture, error)) << error;
        EXPECT_EQ(picture.channels, c.channels);
        EXPECT_EQ(picture.bitDepth, c.bitDepth);
        EXPECT_EQ(picture.ancillary.hasColourKey, c.colourKey);

        // The expanded samples are what a reference decoder shows, transparency applied.
        if (c.colourKey) continue;
        // Colour key cases have left the loop by now: their samples carry no alpha, while the
        // reference has the transparency applied.
        const DecodedPng reference = DecodeForComparison(file);
        const size_t pixels = size_t{picture.width} * picture.height;
        // Samples are interleaved, so pixel i starts at i * step.
        const size_t step = static_cast<size_t>(picture.channels);
        for (size_t i = 0; i < pixels; ++i) {
            uint16_t rgba[4];
            for (size_t k = 0; k < 4; ++k) {
                if (picture.bitDepth == 16) {
                    // A 16-bit reference pixel takes 8 bytes, so pixel 1's blue (k = 2) is at byte
                    // 12; at 8 bits it is at byte 6. memcpy reads the two bytes in host order
                    // without needing alignment.
                    std::memcpy(&rgba[k], &reference.rgba[8 * i + 2 * k], 2);
                } else {
                    rgba[k] = reference.rgba[4 * i + k];
                }
            }
            const uint16_t* mine = &picture.samples[i * step];
            // Channel 0 is gray or red; the reference repeats gray in its colour channels, so one
            // comparison serves both.
            ASSERT_EQ(mine[0], rgba[0]) << "pixel " << i;
            if (step >= 3) {
                ASSERT_EQ(mine[2], rgba[2]) << "pixel " << i;
            }
            // Alpha is the last channel, index 1 beside gray and 3 beside RGB, but always index 3
            // in the reference.
            if (step == 2 || step == 4) {
                ASSERT_EQ(mine[step - 1], rgba[3]) << "pixel " << i;
            }
        }
    }
}

TEST(PngIo, SixteenBitSamplesSurviveEncoding) {
    PngPicture picture;
    picture.width = 3;
    picture.height = 1;
    picture.channels = 2;
    picture.bitDepth = 16;
    // Three pixels of two channels. Values such as 0x0102 have unequal bytes, so a swap on one
    // side only would return 0x0201 and fail.
    picture.samples = {0x0102, 0xff00, 0x00ff, 0x8001, 0, 65535};
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(EncodePng(picture, file, error)) << error;
    PngPicture back;
    ASSERT_TRUE(DecodePng(file, kMaxFramePixels, back, error)) << error;
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.bitDepth, 16);
    EXPECT_EQ(back.samples, picture.samples);
    // Big-endian in the file, as PNG stores it.
    spng_ctx* context = spng_ctx_new(0);
    // The context reads from this buffer without copying it, so file must stay alive and unchanged
    // until decoding is done.
    spng_set_png_buffer(context, file.data(), file.size());
    // 3 pixels x 2 channels x 2 bytes.
    uint8_t raw[12];
    // SPNG_FMT_RAW leaves samples in the file's byte order. The round trip above could not show a
    // swap made by both encoder and decoder.
    ASSERT_EQ(spng_decode_image(context, raw, sizeof raw, SPNG_FMT_RAW, 0), 0);
    spng_ctx_free(context);
    EXPECT_EQ(raw[0], 0x01);
    EXPECT_EQ(raw[1], 0x02);
}

TEST(PngIo, ColourSpaceAndDensityChunksPassThrough) {
    PngPicture picture;
    picture.width = 2;
    picture.height = 2;
    picture.channels = 3;
    picture.samples.assign(12, 100);
    PngAncillary& extra = picture.ancillary;
    extra.hasGama = true;
    extra.gama = 45455;
    extra.hasChrm = true;
    const uint32_t chrm[8] = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
    std::memcpy(extra.chrm, chrm, sizeof chrm);
    extra.hasPhys = true;
    extra.physX = 3780;
    extra.physY = 2835;
    extra.physUnit = 1;
    // extra refers to picture.ancillary, which the loop overwrites, so both variants are full
    // copies. sRGB and iCCP go in separate pictures because PNG advises against having both in one
    // file.
    PngAncillary withSrgb = extra;
    withSrgb.hasSrgb = true;
    withSrgb.srgbIntent = 2;
    PngAncillary withIccp = extra;
    withIccp.hasIccp = true;
    withIccp.iccpName = "test profile";
    withIccp.iccpProfile.assign(300, 7);

    for (const PngAncillary& chunks : {withSrgb, withIccp}) {
        picture.ancillary = chunks;
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(EncodePng(picture, file, error)) << error;
        PngPicture back;
        ASSERT_TRUE(DecodePng(file, kMaxFramePixels, back, error)) << error;
        const PngAncillary& got = back.ancillary;
        EXPECT_TRUE(got.hasGama && got.gama == 45455);
        EXPECT_TRUE(got.hasChrm && std::memcmp(got.chrm, chrm, sizeof chrm) == 0);
        EXPECT_TRUE(got.hasPhys && got.physX == 3780 && got.physY == 2835 && got.physUnit == 1);
        // Comparing with chunks also checks absence: the sRGB picture must not come back with a
        // profile, nor the other with an sRGB flag.
        EXPECT_EQ(got.hasSrgb, chunks.hasSrgb);
        EXPECT_EQ(got.srgbIntent, chunks.srgbIntent);
        EXPECT_EQ(got.hasIccp, chunks.hasIccp);
        EXPECT_EQ(got.iccpName, chunks.iccpName);
        EXPECT_EQ(got.iccpProfile, chunks.iccpProfile);
    }
}

TEST(PngIo, RefusesWhatIsNotAPicture) {
    PngPicture picture;
    std::string error;
    // Another format's header fails with its own message, distinct from that for a damaged PNG.
    EXPECT_FALSE(DecodePng(Bytes("YUV4MPEG2 W2 H2\n"), kMaxFramePixels, picture, error));
    EXPECT_EQ(error, "not a PNG file");
    std::string file = MakePng({2, 8, false});
    // The first half still begins with the PNG signature, so the error must be the one for a
    // broken file.
    EXPECT_FALSE(DecodePng(Bytes(file.substr(0, file.size() / 2)), kMaxFramePixels, picture, error));
    EXPECT_NE(error.find("bad PNG"), std::string::npos) << error;
    // The whole file, refused only because the pixel limit is now 100.
    EXPECT_FALSE(DecodePng(Bytes(file), 100, picture, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

}  // namespace
