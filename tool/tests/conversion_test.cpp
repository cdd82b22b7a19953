// Sample conversions: the fixed points of each range, the rounding, the
// chroma averaging, and exactness where the filter changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "morvinta/filter_table.h"
#include "png_job.h"
#include "tool_host.h"
#include "y4m_format.h"
#include "y4m_reference_convert.h"
#include "yc_convert.h"

namespace {

struct Y4mPoint {
    int32_t bits;
    bool full;
    int32_t sample;
    int32_t luma;    // YC value of the sample read as luma
    int32_t chroma;  // and as chroma
};

TEST(Y4mConversion, MapsTheRangeEndsAndCentre) {
    const Y4mPoint points[] = {
        {8, false, 16, 0, -2048},       {8, false, 235, 4096, 1957},   {8, false, 240, 4190, 2048},
        {8, false, 128, 2095, 0},       {8, false, 0, -299, -2341},    {8, false, 255, 4470, 2322},
        {10, false, 64, 0, -2048},      {10, false, 940, 4096, 1957},  {10, false, 960, 4190, 2048},
        {10, false, 512, 2095, 0},      {12, false, 256, 0, -2048},    {16, false, 60160, 4096, 1957},
        {8, true, 0, 0, -2056},         {8, true, 255, 4096, 2040},    {8, true, 128, 2056, 0},
        {10, true, 1023, 4096, 2046},   {16, true, 65535, 4096, 2048}, {16, true, 32768, 2048, 0},
    };
    for (const Y4mPoint& p : points) {
        SCOPED_TRACE(testing::Message() << p.bits << " bits, " << (p.full ? "full" : "limited") << ", sample "
                                        << p.sample);
        EXPECT_EQ(Y4mLumaToYc(p.sample, p.bits, p.full), p.luma);
        EXPECT_EQ(Y4mChromaToYc(p.sample, p.bits, p.full), p.chroma);
    }
}

// The way back is the inverse formula for the sample, rounded once: a half
// goes up, below the centre as above it.
TEST(Y4mConversion, RoundsHalvesAwayFromZeroAndClamps) {
    // 2048 x 219 / 4096 + 16 = 125.5 and -64 x 224 / 4096 + 128 = 124.5.
    EXPECT_EQ(YcToY4mLuma(2048, 8, false), 126);
    EXPECT_EQ(YcToY4mChroma(-64, 1, 8, false), 125);
    EXPECT_EQ(YcToY4mChroma(64, 1, 8, false), 132);
    // The mean of -60 and -68 is -64 again.
    EXPECT_EQ(YcToY4mChroma(-128, 2, 8, false), 125);
    // -2048 x 255 / 4096 + 128 = 0.5.
    EXPECT_EQ(YcToY4mChroma(-2048, 1, 8, true), 1);
    // -128 x 219 x 16 / 4096 + 256 = 146.5 and -8 x 219 x 256 / 4096 + 4096 = 3986.5.
    EXPECT_EQ(YcToY4mLuma(-128, 12, false), 147);
    EXPECT_EQ(YcToY4mLuma(-8, 16, false), 3987);
    EXPECT_EQ(YcToY4mLuma(-4096, 8, false), 0);
    EXPECT_EQ(YcToY4mLuma(9000, 10, false), 1023);
    EXPECT_EQ(YcToY4mChroma(3 * 4096, 1, 16, true), 65535);
}

TEST(Y4mConversion, EveryStoredSampleUpToTwelveBitsComesBack) {
    // From 8 to 12 bits the YC step is finer than a sample, so the way back
    // finds every sample again; 16-bit samples are finer than YC.
    for (int32_t bits : {8, 10, 12}) {
        for (bool full : {false, true}) {
            for (int32_t s = 0; s < (1 << bits); ++s) {
                ASSERT_EQ(YcToY4mLuma(Y4mLumaToYc(s, bits, full), bits, full), s) << bits << " bits " << full;
                ASSERT_EQ(YcToY4mChroma(Y4mChromaToYc(s, bits, full), 1, bits, full), s) << bits << " bits " << full;
            }
        }
    }
}

// A 3 x 3 4:2:0 frame: chroma is 2 x 2, the right and bottom samples covering
// fewer positions than the top-left one.
TEST(Y4mConversion, SubsampledChromaIsRepeatedAndAveragedBack) {
    Y4mFormat format;
    std::string error;
    ASSERT_TRUE(ParseY4mHeader("YUV4MPEG2 W3 H3 C420jpeg", kMaxFramePixels, format, error)) << error;
    Y4mConverter converter;
    InitY4mConverter(format, converter);
    std::vector<uint8_t> data = {16, 20, 30, 40, 50, 60, 70, 80, 235,  // Y
                                 100, 110, 120, 130,                   // Cb
                                 140, 150, 160, 170};                  // Cr
    ASSERT_EQ(data.size(), FrameDataBytes(format));
    const std::vector<uint8_t> original = data;
    std::vector<YcPixel> image(9);
    Y4mFrameToYc(converter, data.data(), image.data());
    EXPECT_EQ(image[0].cb, Y4mChromaToYc(100, 8, false));
    EXPECT_EQ(image[4].cb, Y4mChromaToYc(100, 8, false));
    EXPECT_EQ(image[2].cb, Y4mChromaToYc(110, 8, false));
    EXPECT_EQ(image[6].cr, Y4mChromaToYc(160, 8, false));
    EXPECT_EQ(image[8].cr, Y4mChromaToYc(170, 8, false));
    EXPECT_EQ(image[8].y, 4096);

    // Unchanged, every sample stays.
    YcToY4mFrame(converter, image.data(), data.data());
    EXPECT_EQ(data, original);

    // One position of the top-left block and the lone bottom-right position change.
    image[1].cb = static_cast<int16_t>(image[1].cb + 400);
    image[8].cr = 0;
    image[8].y = 2048;
    YcToY4mFrame(converter, image.data(), data.data());
    std::vector<uint8_t> expected = original;
    const int64_t sum = 3 * int64_t{Y4mChromaToYc(100, 8, false)} + image[1].cb;
    expected[9] = static_cast<uint8_t>(YcToY4mChroma(sum, 4, 8, false));
    expected[16] = 128;
    expected[8] = static_cast<uint8_t>(YcToY4mLuma(2048, 8, false));
    EXPECT_EQ(data, expected);
}

TEST(PngConversion, MapsPrimariesWithTheLumaWeights) {
    const YcPixel white = RgbToYc(255, 255, 255, 255);
    EXPECT_EQ(white.y, 4096);
    EXPECT_EQ(white.cb, 0);
    EXPECT_EQ(white.cr, 0);
    // Y = 0.299 x 4096 = 1224.7, Cb = -0.564 Y = -690.7, Cr = 0.713 (4096 - Y) = 2047.2
    const YcPixel red = RgbToYc(255, 0, 0, 255);
    EXPECT_EQ(red.y, 1225);
    EXPECT_EQ(red.cb, -691);
    EXPECT_EQ(red.cr, 2047);
    const YcPixel blue = RgbToYc(0, 0, 65535, 65535);
    EXPECT_EQ(blue.y, 467);
    EXPECT_EQ(blue.cb, 2047);
    EXPECT_EQ(blue.cr, -333);
    const YcPixel gray = GrayToYc(7, 15);
    EXPECT_EQ(gray.y, 1911);
    EXPECT_EQ(gray.cb, 0);
    EXPECT_EQ(YcToGray(gray, 15), 7);
    int32_t rgb[3];
    YcToRgb(YcPixel{-500, 3000, -3000}, 255, rgb);
    EXPECT_EQ(rgb[0], 0);
    EXPECT_EQ(rgb[2], 255);
}

TEST(PngConversion, EveryEightBitColourComesBackWithinOneStep) {
    int worst = 0;
    for (int32_t r = 0; r < 256; ++r) {
        for (int32_t g = 0; g < 256; ++g) {
            for (int32_t b = 0; b < 256; ++b) {
                int32_t back[3];
                YcToRgb(RgbToYc(r, g, b, 255), 255, back);
                worst = std::max({worst, std::abs(back[0] - r), std::abs(back[1] - g), std::abs(back[2] - b)});
            }
        }
    }
    EXPECT_LE(worst, 1);
}

Y4mFormat FormatOf(const std::string& header) {
    Y4mFormat format;
    std::string error;
    EXPECT_TRUE(ParseY4mHeader(header, kMaxFramePixels, format, error)) << header << ": " << error;
    return format;
}

// Converts `data` both ways with the tool's band conversions, `bands` bands
// at a time, and with the plain reference; on the way back `edit` has changed
// the image. Returns false after reporting the first difference.
template <typename Edit>
bool MatchesReference(const Y4mFormat& format, const std::vector<uint8_t>& data, int32_t bands, Edit edit) {
    Y4mConverter converter;
    InitY4mConverter(format, converter);
    const size_t pixels = static_cast<size_t>(format.width) * static_cast<size_t>(format.height);
    std::vector<YcPixel> fast(pixels, YcPixel{111, 222, 333}), plain(pixels);
    for (int32_t band = bands - 1; band >= 0; --band) Y4mBandToYc(converter, data.data(), fast.data(), band, bands);
    reference::FrameToYc(format, data.data(), plain.data());
    for (size_t i = 0; i < pixels; ++i) {
        if (fast[i].y != plain[i].y || fast[i].cb != plain[i].cb || fast[i].cr != plain[i].cr) {
            ADD_FAILURE() << "to YC, pixel " << i << ": " << fast[i].y << " " << fast[i].cb << " " << fast[i].cr
                          << " instead of " << plain[i].y << " " << plain[i].cb << " " << plain[i].cr;
            return false;
        }
    }
    edit(plain);
    std::vector<uint8_t> fastBack = data, plainBack = data;
    for (int32_t band = 0; band < bands; ++band) YcToY4mBand(converter, plain.data(), fastBack.data(), band, bands);
    reference::YcToFrame(format, plain.data(), plainBack.data());
    const auto differs = std::mismatch(fastBack.begin(), fastBack.end(), plainBack.begin());
    if (differs.first != fastBack.end()) {
        ADD_FAILURE() << "back, byte " << (differs.first - fastBack.begin()) << ": " << int{*differs.first}
                      << " instead of " << int{*differs.second};
        return false;
    }
    return true;
}

// Random frames of every layout, depth and range at odd and even sizes, cut
// into bands: stored samples over the whole field (over-range ones included),
// then pixels changed by a step or to anything, as the filter might.
TEST(Y4mConversion, BandConversionsMatchThePlainOnes) {
    const char* colourSpaces[] = {"420", "422", "444", "mono", "420p10", "422p10", "444p12", "mono12",
                                  "420p12", "420p16", "422p16", "444p16", "mono16", "444p10"};
    const int32_t sizes[][2] = {{1, 1}, {2, 1}, {1, 2}, {3, 3}, {13, 7}, {16, 6}, {33, 17}, {70, 9}};
    std::mt19937 random(20240611);
    for (const char* c : colourSpaces) {
        for (const char* range : {"", " XCOLORRANGE=FULL"}) {
            for (const auto& size : sizes) {
                const std::string header = "YUV4MPEG2 W" + std::to_string(size[0]) + " H" + std::to_string(size[1]) +
                                           " C" + c + range;
                const Y4mFormat format = FormatOf(header);
                const bool wide = BytesPerSample(format) == 2;
                std::vector<uint8_t> data(FrameDataBytes(format));
                // Eight-bit frames take every value in turn from a random start.
                const uint32_t start = random() & 0xff;
                for (size_t i = 0; i < data.size(); ++i) {
                    data[i] = wide ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(start + i);
                }
                if (wide) {
                    // Mostly in range, now and then above it.
                    for (size_t i = 1; i < data.size(); i += 2) {
                        if (random() % 8 != 0) data[i] = static_cast<uint8_t>(data[i] >> (16 - format.bitDepth));
                    }
                }
                for (int32_t bands : {1, 2, 3, 8}) {
                    SCOPED_TRACE(header + ", " + std::to_string(bands) + " bands");
                    const auto edit = [&](std::vector<YcPixel>& image) {
                        for (YcPixel& pixel : image) {
                            for (int16_t* value : {&pixel.y, &pixel.cb, &pixel.cr}) {
                                const uint32_t dice = random() % 16;
                                if (dice < 2) *value = static_cast<int16_t>(*value + (dice == 0 ? 1 : -1));
                                if (dice == 3) *value = static_cast<int16_t>(random());
                                if (dice == 4) *value = random() % 2 ? INT16_MIN : INT16_MAX;
                            }
                        }
                    };
                    ASSERT_TRUE(MatchesReference(format, data, bands, edit));
                }
            }
        }
    }
}

// Every luma value and every chroma sum a block can have, for each block
// size, depth and range: luma runs through all of int16 along the rows, and
// chroma positions are set so that their block sums do too.
TEST(Y4mConversion, WayBackMatchesThePlainOneForEveryValue) {
    struct Layout {
        const char* space;
        int32_t columns, rows;  // positions per chroma sample
    };
    const Layout layouts[] = {{"444", 1, 1}, {"422", 2, 1}, {"420", 2, 2}};
    for (const Layout& layout : layouts) {
        for (const char* depth : {"", "p10", "p12", "p16"}) {
            for (const char* range : {"", " XCOLORRANGE=FULL"}) {
                const int32_t count = layout.columns * layout.rows;
                const int64_t lowest = -32768 * count, highest = 32767 * count;
                const size_t blocks = static_cast<size_t>(highest - lowest + 1);
                const size_t w = blocks * static_cast<size_t>(layout.columns);
                const std::string header = "YUV4MPEG2 W" + std::to_string(w) + " H" + std::to_string(layout.rows) +
                                           " C" + layout.space + depth + range;
                SCOPED_TRACE(header);
                const Y4mFormat format = FormatOf(header);
                std::vector<uint8_t> data(FrameDataBytes(format), 0);
                const auto edit = [&](std::vector<YcPixel>& image) {
                    for (size_t i = 0; i < image.size(); ++i) image[i].y = static_cast<int16_t>(i % 65536 - 32768);
                    // Block b sums to lowest + b, shared out as evenly as int16 allows.
                    for (size_t b = 0; b < blocks; ++b) {
                        const int64_t sum = lowest + static_cast<int64_t>(b);
                        const int64_t share = sum >= 0 ? sum / count : -((-sum + count - 1) / count);
                        const int64_t rest = sum - share * count;
                        for (int32_t p = 0; p < count; ++p) {
                            const size_t row = static_cast<size_t>(p / layout.columns);
                            const size_t x =
                                b * static_cast<size_t>(layout.columns) + static_cast<size_t>(p % layout.columns);
                            YcPixel& pixel = image[row * w + x];
                            pixel.cb = static_cast<int16_t>(share + (p < rest ? 1 : 0));
                            pixel.cr = static_cast<int16_t>(-1 - pixel.cb);
                        }
                    }
                };
                ASSERT_TRUE(MatchesReference(format, data, 3, edit));
            }
        }
    }
}

// All 2^24 colours, one 4096 x 256 strip at a time, through the whole picture
// path with a setting under which no pixel qualifies.
TEST(PngConversion, EveryEightBitColourIsKeptWhenNothingQualifies) {
    ThreadPool pool;
    std::string error;
    ASSERT_TRUE(StartThreadPool(pool, 4, error)) << error;
    ToolHost host;
    InitToolHost(host, *GetFilterTable(), pool);
    FilterSettings settings = DefaultSettings(*GetFilterTable());
    settings.angleMask = 45;
    ApplySettings(host, settings);
    for (uint32_t strip = 0; strip < 16; ++strip) {
        PngPicture picture;
        picture.width = 4096;
        picture.height = 256;
        picture.channels = 3;
        picture.samples.resize(size_t{4096} * 256 * 3);
        for (uint32_t i = 0; i < 4096u * 256u; ++i) {
            const uint32_t colour = strip * 4096u * 256u + i;
            picture.samples[3 * i] = static_cast<uint16_t>(colour >> 16);
            picture.samples[3 * i + 1] = static_cast<uint16_t>((colour >> 8) & 0xff);
            picture.samples[3 * i + 2] = static_cast<uint16_t>(colour & 0xff);
        }
        const std::vector<uint16_t> original = picture.samples;
        ASSERT_TRUE(FilterPicture(host, picture, error)) << error;
        ASSERT_TRUE(picture.samples == original) << "strip " << strip;
    }
}

}  // namespace
