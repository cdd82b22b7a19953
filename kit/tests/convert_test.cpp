// Sample conversions: the fixed points of each range, the rounding, the
// chroma averaging, and the row kernels of every layout against the plain
// reference, in place and into a picture of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "morvinta/kit/convert.h"
#include "reference_convert.h"
#include "test_picture.h"

namespace {

using namespace morvinta::kit;

struct YuvPoint {
    int32_t bits;
    bool full;
    int32_t sample;
    int32_t luma;    // YC value of the sample read as luma
    int32_t chroma;  // and as chroma
};

TEST(KitConversion, MapsTheRangeEndsAndCentre) {
    const YuvPoint points[] = {
        {8, false, 16, 0, -2048},       {8, false, 235, 4096, 1957},   {8, false, 240, 4190, 2048},
        {8, false, 128, 2095, 0},       {8, false, 0, -299, -2341},    {8, false, 255, 4470, 2322},
        {10, false, 64, 0, -2048},      {10, false, 940, 4096, 1957},  {10, false, 960, 4190, 2048},
        {10, false, 512, 2095, 0},      {12, false, 256, 0, -2048},    {16, false, 60160, 4096, 1957},
        {8, true, 0, 0, -2056},         {8, true, 255, 4096, 2040},    {8, true, 128, 2056, 0},
        {10, true, 1023, 4096, 2046},   {16, true, 65535, 4096, 2048}, {16, true, 32768, 2048, 0},
    };
    for (const YuvPoint& p : points) {
        SCOPED_TRACE(testing::Message() << p.bits << " bits, " << (p.full ? "full" : "limited") << ", sample "
                                        << p.sample);
        EXPECT_EQ(YuvLumaToYc(p.sample, p.bits, p.full), p.luma);
        EXPECT_EQ(YuvChromaToYc(p.sample, p.bits, p.full), p.chroma);
    }
}

// The way back is the inverse formula for the sample, rounded once: a half
// goes up, below the centre as above it.
TEST(KitConversion, RoundsHalvesAwayFromZeroAndClamps) {
    // 2048 x 219 / 4096 + 16 = 125.5 and -64 x 224 / 4096 + 128 = 124.5.
    EXPECT_EQ(YcToYuvLuma(2048, 8, false), 126);
    EXPECT_EQ(YcToYuvChroma(-64, 1, 8, false), 125);
    EXPECT_EQ(YcToYuvChroma(64, 1, 8, false), 132);
    // The mean of -60 and -68 is -64 again.
    EXPECT_EQ(YcToYuvChroma(-128, 2, 8, false), 125);
    // -2048 x 255 / 4096 + 128 = 0.5.
    EXPECT_EQ(YcToYuvChroma(-2048, 1, 8, true), 1);
    // -128 x 219 x 16 / 4096 + 256 = 146.5 and -8 x 219 x 256 / 4096 + 4096 = 3986.5.
    EXPECT_EQ(YcToYuvLuma(-128, 12, false), 147);
    EXPECT_EQ(YcToYuvLuma(-8, 16, false), 3987);
    EXPECT_EQ(YcToYuvLuma(-4096, 8, false), 0);
    EXPECT_EQ(YcToYuvLuma(9000, 10, false), 1023);
    EXPECT_EQ(YcToYuvChroma(3 * 4096, 1, 16, true), 65535);
}

TEST(KitConversion, EveryStoredSampleUpToTwelveBitsComesBack) {
    // From 8 to 12 bits the YC step is finer than a sample, so the way back
    // finds every sample again; 16-bit samples are finer than YC.
    for (int32_t bits : {8, 10, 12}) {
        for (bool full : {false, true}) {
            for (int32_t s = 0; s < (1 << bits); ++s) {
                ASSERT_EQ(YcToYuvLuma(YuvLumaToYc(s, bits, full), bits, full), s) << bits << " bits " << full;
                ASSERT_EQ(YcToYuvChroma(YuvChromaToYc(s, bits, full), 1, bits, full), s) << bits << " bits " << full;
            }
        }
    }
}

TEST(KitConversion, MapsPrimariesWithTheLumaWeights) {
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

TEST(KitConversion, EveryEightBitColourComesBackWithinOneStep) {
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

// The interleaved kernels take shortcuts for 8-bit samples; every colour, in
// bytes and in 16-bit words, must still give exactly what the formulas give.
TEST(KitConversion, InterleavedKernelsGiveTheFormulaForEveryEightBitColour) {
    const ConversionKernels& kernels = ScalarConversionKernels();
    std::vector<uint8_t> bytes(3 * 4096);
    std::vector<uint16_t> words(3 * 4096);
    std::vector<YcPixel> fromBytes(4096), fromWords(4096);
    for (uint32_t first = 0; first < (1u << 24); first += 4096) {
        for (uint32_t i = 0; i < 4096; ++i) {
            for (uint32_t channel = 0; channel < 3; ++channel) {
                const uint32_t value = ((first + i) >> (16 - 8 * channel)) & 0xff;
                bytes[3 * i + channel] = static_cast<uint8_t>(value);
                words[3 * i + channel] = static_cast<uint16_t>(value);
            }
        }
        kernels.interleaved[0].toYc[2](bytes.data(), fromBytes.data(), 4096, 255);
        kernels.interleaved[1].toYc[2](reinterpret_cast<const uint8_t*>(words.data()), fromWords.data(), 4096, 255);
        for (uint32_t i = 0; i < 4096; ++i) {
            const YcPixel want = RgbToYc(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2], 255);
            ASSERT_TRUE(reference::Same(fromBytes[i], want) && reference::Same(fromWords[i], want))
                << "colour " << (first + i) << ": " << fromBytes[i].y << " " << fromBytes[i].cb << " "
                << fromBytes[i].cr << " instead of " << want.y << " " << want.cb << " " << want.cr;
        }
    }
    // Words above the depth's maximum, as a host might hand over, follow the
    // formula too (and are never looked up past a table's end).
    const uint16_t wide[] = {256, 0, 255, 65535, 1000, 7, 300, 300, 300};
    std::vector<YcPixel> fromWide(3);
    kernels.interleaved[1].toYc[2](reinterpret_cast<const uint8_t*>(wide), fromWide.data(), 3, 255);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(reference::Same(fromWide[i], RgbToYc(wide[3 * i], wide[3 * i + 1], wide[3 * i + 2], 255))) << i;
    }
    kernels.interleaved[1].toYc[0](reinterpret_cast<const uint8_t*>(wide), fromWide.data(), 3, 255);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(reference::Same(fromWide[i], GrayToYc(wide[i], 255))) << i;
    std::vector<uint8_t> gray(256);
    std::vector<YcPixel> fromGray(256);
    for (uint32_t v = 0; v < 256; ++v) gray[v] = static_cast<uint8_t>(v);
    kernels.interleaved[0].toYc[0](gray.data(), fromGray.data(), 256, 255);
    for (int32_t v = 0; v < 256; ++v) ASSERT_TRUE(reference::Same(fromGray[static_cast<size_t>(v)], GrayToYc(v, 255)));
}

// A 3 x 3 4:2:0 frame: chroma is 2 x 2, the right and bottom samples covering
// fewer positions than the top-left one.
TEST(KitConversion, SubsampledChromaIsRepeatedAndAveragedBack) {
    const ImageFormat format{Layout::Yuv420, 3, 3, 8, 1, false};
    Converter converter;
    ASSERT_EQ(InitConverter(converter, format), ConverterStatus::Ready);
    std::vector<uint8_t> data = {16, 20, 30, 40, 50, 60, 70, 80, 235,  // Y
                                 100, 110, 120, 130,                   // Cb
                                 140, 150, 160, 170};                  // Cr
    ASSERT_EQ(data.size(), PackedImageBytes(format));
    const std::vector<uint8_t> original = data;
    const ImageIn in = PackedImageIn(format, original.data());
    const ImageOut out = PackedImageOut(format, data.data());
    const ConversionKernels& kernels = ScalarConversionKernels();
    std::vector<YcPixel> image(9);
    RowsToYc(converter, kernels, in, 0, 3, image.data(), 3);
    EXPECT_EQ(image[0].cb, YuvChromaToYc(100, 8, false));
    EXPECT_EQ(image[4].cb, YuvChromaToYc(100, 8, false));
    EXPECT_EQ(image[2].cb, YuvChromaToYc(110, 8, false));
    EXPECT_EQ(image[6].cr, YuvChromaToYc(160, 8, false));
    EXPECT_EQ(image[8].cr, YuvChromaToYc(170, 8, false));
    EXPECT_EQ(image[8].y, 4096);

    // Unchanged, every sample stays.
    std::fill(data.begin(), data.end(), 0);
    RowsBack(converter, kernels, image.data(), 3, in, out, 0, 3);
    EXPECT_EQ(data, original);

    // One position of the top-left block and the lone bottom-right position change.
    image[1].cb = static_cast<int16_t>(image[1].cb + 400);
    image[8].cr = 0;
    image[8].y = 2048;
    RowsBack(converter, kernels, image.data(), 3, in, out, 0, 3);
    std::vector<uint8_t> expected = original;
    const int64_t sum = 3 * int64_t{YuvChromaToYc(100, 8, false)} + image[1].cb;
    expected[9] = static_cast<uint8_t>(YcToYuvChroma(sum, 4, 8, false));
    expected[16] = 128;
    expected[8] = static_cast<uint8_t>(YcToYuvLuma(2048, 8, false));
    EXPECT_EQ(data, expected);
}

struct FormatCase {
    Layout layout;
    int32_t bits;
    int32_t bytes;
    bool full;
    int32_t shift;
};

std::string Describe(const ImageFormat& f) {
    static const char* const kNames[] = {"gray", "gray+alpha", "rgb",    "rgba", "mono",
                                         "420",  "422",        "444",    "nv12", "nv16"};
    return std::string(kNames[static_cast<int>(f.layout)]) + " " + std::to_string(f.bitDepth) + " bits in " +
           std::to_string(f.sampleBytes) + " bytes" + (f.sampleShift != 0 ? ", shifted" : "") +
           (f.fullRange ? ", full" : "") + ", " + std::to_string(f.width) +
           "x" + std::to_string(f.height);
}

std::vector<FormatCase> EveryFormat() {
    std::vector<FormatCase> formats;
    for (Layout layout : {Layout::Mono, Layout::Yuv420, Layout::Yuv422, Layout::Yuv444, Layout::Nv12,
                          Layout::Nv16}) {
        for (int32_t bits : {8, 10, 12, 16}) {
            for (bool full : {false, true}) formats.push_back({layout, bits, bits > 8 ? 2 : 1, full, 0});
        }
    }
    // 10-bit values in the high bits of 16-bit words, as hardware decoders hand them over.
    for (Layout layout : {Layout::Nv12, Layout::Yuv420}) {
        for (bool full : {false, true}) formats.push_back({layout, 10, 2, full, 6});
    }
    for (Layout layout : {Layout::Gray, Layout::GrayAlpha, Layout::Rgb, Layout::Rgba}) {
        // 8 bits as bytes, as 16-bit words (as a decoder widens them), 16 bits, and a low depth.
        for (const auto& depth : {std::pair<int32_t, int32_t>{8, 1}, {8, 2}, {16, 2}, {4, 1}}) {
            formats.push_back({layout, depth.first, depth.second, false, 0});
        }
    }
    return formats;
}

// Changes pixels by a step or to anything, as the filter might.
void Edit(std::vector<YcPixel>& image, std::mt19937& random) {
    for (YcPixel& pixel : image) {
        for (int16_t* value : {&pixel.y, &pixel.cb, &pixel.cr}) {
            const uint32_t dice = random() % 16;
            if (dice < 2) *value = static_cast<int16_t>(*value + (dice == 0 ? 1 : -1));
            if (dice == 3) *value = static_cast<int16_t>(random());
            if (dice == 4) *value = random() % 2 ? INT16_MIN : INT16_MAX;
        }
    }
}

// Every layout, depth and range at odd and even sizes, converted in pieces of
// rows that start on chroma rows: to YC as the reference makes it, and back
// into a picture of its own and into the input itself, as the reference
// writes it, with no byte written past any row.
TEST(KitConversion, RowKernelsMatchThePlainReference) {
    const int32_t sizes[][2] = {{1, 1}, {2, 1}, {1, 2}, {3, 3}, {13, 7}, {16, 6}, {33, 17}, {70, 9}};
    std::mt19937 random(20240611);
    const ConversionKernels& kernels = ScalarConversionKernels();
    for (const FormatCase& c : EveryFormat()) {
        for (const auto& size : sizes) {
            const ImageFormat format{c.layout, size[0], size[1], c.bits, c.bytes, c.full, c.shift};
            SCOPED_TRACE(Describe(format));
            Converter converter;
            ASSERT_EQ(InitConverter(converter, format), ConverterStatus::Ready);
            TestPicture input(format, 5);
            input.FillEdgy(random);
            const std::vector<YcPixel> plain = reference::ToYcImage(format, input.In());

            const int32_t unit = RowsPerChromaRow(format.layout);
            const int32_t piece = unit * (1 + static_cast<int32_t>(random() % 3));
            std::vector<YcPixel> fast(plain.size(), YcPixel{111, 222, 333});
            for (int32_t first = 0; first < format.height; first += piece) {
                const int32_t last = std::min(first + piece, format.height);
                RowsToYc(converter, kernels, input.In(), first, last, fast.data() + first * format.width,
                         format.width);
            }
            for (size_t i = 0; i < plain.size(); ++i) {
                ASSERT_TRUE(reference::Same(fast[i], plain[i]))
                    << "to YC, pixel " << i << ": " << fast[i].y << " " << fast[i].cb << " " << fast[i].cr
                    << " instead of " << plain[i].y << " " << plain[i].cb << " " << plain[i].cr;
            }

            std::vector<YcPixel> edited = plain;
            Edit(edited, random);
            TestPicture expected(format, 5), separate(format, 5), inPlace = input;
            reference::BackFromYcImage(format, edited, input.In(), expected.Out());
            for (int32_t first = 0; first < format.height; first += piece) {
                const int32_t last = std::min(first + piece, format.height);
                const YcPixel* rows = edited.data() + first * format.width;
                RowsBack(converter, kernels, rows, format.width, input.In(), separate.Out(), first, last);
                RowsBack(converter, kernels, rows, format.width, inPlace.In(), inPlace.Out(), first, last);
            }
            for (const TestPicture* got : {&separate, &inPlace}) {
                ByteDifference d;
                ASSERT_FALSE(FirstDifference(*got, expected, d))
                    << (got == &separate ? "into its own picture" : "in place") << ": plane " << d.plane << " row "
                    << d.row << " byte " << d.byte << ": " << d.got << " instead of " << d.expected;
                ASSERT_TRUE(got->GuardsIntact());
            }
        }
    }
}

// Every luma value and every chroma sum a block can have, for each block
// size, depth and range: luma runs through all of int16 along the rows, and
// chroma positions are set so that their block sums do too.
TEST(KitConversion, WayBackMatchesThePlainOneForEveryValue) {
    struct BlockShape {
        Layout layout;
        int32_t columns, rows;  // positions per chroma sample
    };
    const BlockShape shapes[] = {{Layout::Yuv444, 1, 1}, {Layout::Yuv422, 2, 1}, {Layout::Yuv420, 2, 2}};
    for (const BlockShape& shape : shapes) {
        for (int32_t bits : {8, 10, 12, 16}) {
            for (bool full : {false, true}) {
                const int32_t count = shape.columns * shape.rows;
                const int64_t lowest = -32768 * count, highest = 32767 * count;
                const size_t blocks = static_cast<size_t>(highest - lowest + 1);
                const int32_t w = static_cast<int32_t>(blocks) * shape.columns;
                const ImageFormat format{shape.layout, w, shape.rows, bits, bits > 8 ? 2 : 1, full};
                SCOPED_TRACE(Describe(format));
                Converter converter;
                ASSERT_EQ(InitConverter(converter, format), ConverterStatus::Ready);
                TestPicture input(format, 0);
                for (auto& plane : input.planes) std::fill(plane.begin(), plane.end(), 0);
                std::vector<YcPixel> image(static_cast<size_t>(w) * static_cast<size_t>(shape.rows));
                for (size_t i = 0; i < image.size(); ++i) image[i].y = static_cast<int16_t>(i % 65536 - 32768);
                // Block b sums to lowest + b, shared out as evenly as int16 allows.
                for (size_t b = 0; b < blocks; ++b) {
                    const int64_t sum = lowest + static_cast<int64_t>(b);
                    const int64_t share = sum >= 0 ? sum / count : -((-sum + count - 1) / count);
                    const int64_t rest = sum - share * count;
                    for (int32_t p = 0; p < count; ++p) {
                        const size_t row = static_cast<size_t>(p / shape.columns);
                        const size_t x = b * static_cast<size_t>(shape.columns) + static_cast<size_t>(p % shape.columns);
                        YcPixel& pixel = image[row * static_cast<size_t>(w) + x];
                        pixel.cb = static_cast<int16_t>(share + (p < rest ? 1 : 0));
                        pixel.cr = static_cast<int16_t>(-1 - pixel.cb);
                    }
                }
                TestPicture expected(format, 0), got(format, 0);
                reference::BackFromYcImage(format, image, input.In(), expected.Out());
                RowsBack(converter, ScalarConversionKernels(), image.data(), w, input.In(), got.Out(), 0, shape.rows);
                ByteDifference d;
                ASSERT_FALSE(FirstDifference(got, expected, d))
                    << "plane " << d.plane << " row " << d.row << " byte " << d.byte << ": " << d.got
                    << " instead of " << d.expected;
            }
        }
    }
}

TEST(KitConversion, RefusesFormatsItCannotConvert) {
    const struct {
        ImageFormat format;
        const char* problem;
    } cases[] = {
        {{Layout::Yuv420, 0, 4, 8, 1, false}, "the picture is empty"},
        {{Layout::Yuv420, 4, 4, 10, 1, false}, "the bit depth does not fit the sample size"},
        {{Layout::Yuv420, 4, 4, 7, 1, false}, "the bit depth must be 8 to 16"},
        {{Layout::Rgb, 4, 4, 17, 2, false}, "the bit depth must be 1 to 16"},
        {{Layout::Rgb, 4, 4, 8, 3, false}, "samples must take 1 or 2 bytes"},
        {{Layout::Nv12, 4, 4, 10, 2, false, 7}, "the bit depth does not fit the sample size"},
        {{Layout::Rgba, 4, 4, 8, 2, false, 8}, "only YUV samples may sit above bit 0"},
        {{static_cast<Layout>(42), 4, 4, 8, 1, false}, "unknown pixel layout"},
    };
    for (const auto& c : cases) {
        const char* problem = FormatProblem(c.format);
        ASSERT_NE(problem, nullptr) << c.problem;
        EXPECT_STREQ(problem, c.problem);
        Converter converter;
        EXPECT_EQ(InitConverter(converter, c.format), ConverterStatus::BadFormat);
    }
    EXPECT_EQ(FormatProblem(ImageFormat{Layout::Nv12, 1, 1, 16, 2, true}), nullptr);
}

}  // namespace
