// The layouts that are another arrangement of one the filter has long had
// filter the same pixels to the same bytes: BGRA and BGRX are RGBA with red
// and blue swapped (the fourth sample passing through), YUY2, UYVY and YVYU
// are planar 4:2:2 interleaved, YUVA is planar YUV with an alpha plane that
// passes through. Float samples: the edge map is the 8-bit one exactly, a
// pixel the filter leaves alone comes back bit for bit, values beyond 0 to 1
// are not clipped, and blended pixels are the 16-bit ones within rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "morvinta/morvinta.h"
#include "test_picture.h"

namespace morvinta::capi::tests {
namespace {

using Bytes = std::vector<unsigned char>;

// Through a filter, on padded rows and two threads, and in one packed call:
// both must agree, and the first is returned.
Bytes Filtered(const morvinta_format& format, const morvinta_settings& settings, const Bytes& samples) {
    Bytes packed(samples.size());
    EXPECT_EQ(morvinta_filter_packed(&format, &settings, samples.data(), packed.data(), WithThreads(3)), MORVINTA_OK)
        << Describe(format);
    morvinta_filter* filter = nullptr;
    EXPECT_EQ(morvinta_filter_new(&filter, &format, WithThreads(2)), MORVINTA_OK) << Describe(format);
    TestPicture in(format, Rows::Padded);
    TestPicture out(format, Rows::Upwards);
    in.Fill(samples);
    EXPECT_EQ(morvinta_filter_process(filter, &settings, in.In(), in.strides, out.planes, out.strides), MORVINTA_OK);
    morvinta_filter_free(filter);
    EXPECT_EQ(out.Packed(), packed) << Describe(format) << ": a filter and a packed call differ";
    return packed;
}

size_t SampleCount(const Bytes& bytes, int sampleBytes) { return bytes.size() / static_cast<size_t>(sampleBytes); }

void CopySample(const Bytes& from, size_t i, Bytes& to, size_t j, int sampleBytes) {
    std::memcpy(&to[j * static_cast<size_t>(sampleBytes)], &from[i * static_cast<size_t>(sampleBytes)],
                static_cast<size_t>(sampleBytes));
}

// RGBA <-> BGRA: red and blue change places; the same both ways.
Bytes SwapRedAndBlue(const Bytes& pixels, int sampleBytes) {
    Bytes swapped = pixels;
    for (size_t pixel = 0; pixel < SampleCount(pixels, sampleBytes) / 4; ++pixel) {
        CopySample(pixels, 4 * pixel, swapped, 4 * pixel + 2, sampleBytes);
        CopySample(pixels, 4 * pixel + 2, swapped, 4 * pixel, sampleBytes);
    }
    return swapped;
}

// Where Y0, Cb, Y1 and Cr lie among a pair's four samples.
struct Order {
    morvinta_layout layout;
    size_t y0, cb, y1, cr;
};
const Order kOrders[] = {{MORVINTA_YUY2, 0, 1, 2, 3}, {MORVINTA_UYVY, 1, 0, 3, 2}, {MORVINTA_YVYU, 0, 3, 2, 1}};

// Planar 4:2:2 (Y, Cb, Cr packed one after the other) to a packed 4:2:2
// picture and back. The second luma of an odd width's last pair is `pad`.
Bytes Interleave422(const morvinta_format& planar, const Order& order, const Bytes& planes, uint16_t pad) {
    const int s = SampleBytes(planar);
    const size_t width = static_cast<size_t>(planar.width), height = static_cast<size_t>(planar.height);
    const size_t pairs = (width + 1) / 2, lumaCount = width * height;
    Bytes packed(pairs * 4 * height * static_cast<size_t>(s));
    for (size_t row = 0; row < height; ++row) {
        for (size_t pair = 0; pair < pairs; ++pair) {
            const size_t at = (row * pairs + pair) * 4, x = 2 * pair;
            CopySample(planes, row * width + x, packed, at + order.y0, s);
            if (x + 1 < width) {
                CopySample(planes, row * width + x + 1, packed, at + order.y1, s);
            } else {
                std::memcpy(&packed[(at + order.y1) * static_cast<size_t>(s)], &pad, static_cast<size_t>(s));
            }
            CopySample(planes, lumaCount + row * pairs + pair, packed, at + order.cb, s);
            CopySample(planes, lumaCount + (height + row) * pairs + pair, packed, at + order.cr, s);
        }
    }
    return packed;
}

Bytes Deinterleave422(const morvinta_format& planar, const Order& order, const Bytes& packed) {
    const int s = SampleBytes(planar);
    const size_t width = static_cast<size_t>(planar.width), height = static_cast<size_t>(planar.height);
    const size_t pairs = (width + 1) / 2, lumaCount = width * height;
    Bytes planes(morvinta_packed_size(&planar));
    for (size_t row = 0; row < height; ++row) {
        for (size_t pair = 0; pair < pairs; ++pair) {
            const size_t at = (row * pairs + pair) * 4, x = 2 * pair;
            CopySample(packed, at + order.y0, planes, row * width + x, s);
            if (x + 1 < width) CopySample(packed, at + order.y1, planes, row * width + x + 1, s);
            CopySample(packed, at + order.cb, planes, lumaCount + row * pairs + pair, s);
            CopySample(packed, at + order.cr, planes, lumaCount + (height + row) * pairs + pair, s);
        }
    }
    return planes;
}

morvinta_settings Smoothing(int passes = 2) {
    morvinta_settings settings = DefaultSettings();
    settings.threshold_a = settings.threshold_b = 40;
    settings.angle_mask = 0;
    settings.passes = passes;
    return settings;
}

// One pass, whose selection the edge map shows.
morvinta_settings OnePass() { return Smoothing(1); }

TEST(Layouts, BlueFirstIsRgbaWithRedAndBlueSwapped) {
    for (morvinta_layout layout : {MORVINTA_BGRA, MORVINTA_BGRX}) {
        for (int depth : {8, 10, 16}) {
            const morvinta_format rgba = Format(MORVINTA_RGBA, 45, 27, depth);
            const morvinta_format blueFirst = Format(layout, 45, 27, depth);
            SCOPED_TRACE(Describe(blueFirst));
            const Bytes samples = EdgySamples(rgba, 4);
            const Bytes expected = Filtered(rgba, Smoothing(), samples);
            ASSERT_NE(expected, samples);
            const Bytes got = Filtered(blueFirst, Smoothing(), SwapRedAndBlue(samples, SampleBytes(rgba)));
            EXPECT_EQ(SwapRedAndBlue(got, SampleBytes(rgba)), expected);
        }
    }
}

TEST(Layouts, Packed422IsPlanar422Interleaved) {
    for (const Order& order : kOrders) {
        for (int width : {40, 31}) {
            for (int depth : {8, 10}) {
                const morvinta_format planar = Format(MORVINTA_YUV422, width, 23, depth, depth == 10 ? 1 : 0);
                const morvinta_format packed = Format(order.layout, width, 23, depth, depth == 10 ? 1 : 0);
                SCOPED_TRACE(Describe(packed));
                ASSERT_EQ(morvinta_layout_planes(order.layout), 1);
                const Bytes samples = EdgySamples(planar, 6);
                const Bytes expected = Filtered(planar, Smoothing(), samples);
                ASSERT_NE(expected, samples);
                const uint16_t pad = 0x5A;
                const Bytes in = Interleave422(planar, order, samples, pad);
                ASSERT_EQ(in.size(), morvinta_packed_size(&packed));
                const Bytes got = Filtered(packed, Smoothing(), in);
                EXPECT_EQ(Deinterleave422(planar, order, got), expected);
                // An odd width's padding luma passes through.
                EXPECT_EQ(Interleave422(planar, order, expected, pad), got);
            }
        }
    }
}

TEST(Layouts, YuvaIsYuvWithAlphaPassingThrough) {
    const morvinta_layout pairs[][2] = {{MORVINTA_YUVA420, MORVINTA_YUV420},
                                        {MORVINTA_YUVA422, MORVINTA_YUV422},
                                        {MORVINTA_YUVA444, MORVINTA_YUV444}};
    for (const auto& pair : pairs) {
        for (int depth : {8, 12}) {
            const morvinta_format yuva = Format(pair[0], 37, 21, depth);
            const morvinta_format yuv = Format(pair[1], 37, 21, depth);
            SCOPED_TRACE(Describe(yuva));
            ASSERT_EQ(morvinta_layout_planes(pair[0]), 4);
            const Bytes samples = EdgySamples(yuva, 9);  // alpha: the last plane, samples of any value
            const Bytes planes(samples.begin(), samples.begin() + static_cast<ptrdiff_t>(morvinta_packed_size(&yuv)));
            const Bytes expected = Filtered(yuv, Smoothing(), planes);
            ASSERT_NE(expected, planes);
            const Bytes got = Filtered(yuva, Smoothing(), samples);
            EXPECT_EQ(Bytes(got.begin(), got.begin() + static_cast<ptrdiff_t>(expected.size())), expected);
            EXPECT_EQ(Bytes(got.begin() + static_cast<ptrdiff_t>(expected.size()), got.end()),
                      Bytes(samples.begin() + static_cast<ptrdiff_t>(expected.size()), samples.end()))
                << "the alpha plane changed";
            // In place, the alpha plane is left where it is.
            Bytes inPlace = samples;
            const morvinta_settings smoothing = Smoothing();
            ASSERT_EQ(morvinta_filter_packed(&yuva, &smoothing, inPlace.data(), inPlace.data(), WithThreads(1)),
                      MORVINTA_OK);
            EXPECT_EQ(inPlace, got);
        }
    }
}

float FloatAt(const Bytes& bytes, size_t i) {
    float value;
    std::memcpy(&value, &bytes[4 * i], 4);
    return value;
}

uint32_t BitsAt(const Bytes& bytes, size_t i) {
    uint32_t bits;
    std::memcpy(&bits, &bytes[4 * i], 4);
    return bits;
}

// Integer samples of a picture as floats: value / maximum x scale + offset.
Bytes AsFloats(const morvinta_format& integer, const Bytes& samples, float scale = 1, float offset = 0) {
    const int s = SampleBytes(integer);
    const float maximum = static_cast<float>((1u << integer.bit_depth) - 1);
    Bytes floats(SampleCount(samples, s) * 4);
    for (size_t i = 0; i < SampleCount(samples, s); ++i) {
        uint16_t value = 0;
        std::memcpy(&value, &samples[i * static_cast<size_t>(s)], static_cast<size_t>(s));
        const float real = static_cast<float>(value) / maximum * scale + offset;
        std::memcpy(&floats[4 * i], &real, 4);
    }
    return floats;
}

TEST(Layouts, FloatSamplesFilterAsIntegersWithoutLosingTheirOwnBits) {
    for (morvinta_layout layout : {MORVINTA_GRAY, MORVINTA_GRAY_ALPHA, MORVINTA_RGB, MORVINTA_RGBA}) {
        const morvinta_format bytes = Format(layout, 53, 31, 8);
        const morvinta_format words = Format(layout, 53, 31, 16);
        const morvinta_format floats = FloatFormat(layout, 53, 31);
        SCOPED_TRACE(Describe(floats));
        const int channels = Channels(layout);
        const bool alpha = channels == 2 || channels == 4;
        const Bytes samples = EdgySamples(bytes, 12);
        const Bytes in = AsFloats(bytes, samples);
        ASSERT_EQ(in.size(), morvinta_packed_size(&floats));

        // The edge map: black and white exactly where the 8-bit one has them.
        morvinta_settings edges = OnePass();
        edges.show_edges = 1;
        const Bytes map = Filtered(floats, edges, in);
        EXPECT_EQ(map, AsFloats(bytes, Filtered(bytes, edges, samples)));

        // Smoothed: a pixel black in the map comes back bit for bit; a white
        // one is the 16-bit result within rounding.
        Bytes wordSamples(samples.size() * 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            const uint16_t word = static_cast<uint16_t>(samples[i] * 257);
            std::memcpy(&wordSamples[2 * i], &word, 2);
        }
        const Bytes got = Filtered(floats, OnePass(), in);
        const Bytes wordsOut = Filtered(words, OnePass(), wordSamples);
        size_t blended = 0;
        for (size_t pixel = 0; pixel < samples.size() / static_cast<size_t>(channels); ++pixel) {
            const bool selected = FloatAt(map, pixel * static_cast<size_t>(channels)) != 0.0f;
            for (int c = 0; c < channels; ++c) {
                const size_t i = pixel * static_cast<size_t>(channels) + static_cast<size_t>(c);
                if (!selected || (alpha && c == channels - 1)) {
                    EXPECT_EQ(BitsAt(got, i), BitsAt(in, i)) << "pixel " << pixel << " changed";
                    continue;
                }
                uint16_t word = 0;
                std::memcpy(&word, &wordsOut[2 * i], 2);
                if (word == 0 || word == 65535) continue;  // clamped there, not here
                EXPECT_NEAR(FloatAt(got, i) * 65535.0f, static_cast<float>(word), 0.51f) << "pixel " << pixel;
                blended += BitsAt(got, i) != BitsAt(in, i) ? 1 : 0;
            }
        }
        EXPECT_GT(blended, 20u);
        // Nothing the filter does not select changes at all.
        morvinta_settings none = DefaultSettings();
        none.angle_mask = 45;
        EXPECT_EQ(Filtered(floats, none, in), in);
    }
}

TEST(Layouts, FloatValuesBeyondZeroToOneAreNotClipped) {
    const morvinta_format bytes = Format(MORVINTA_RGBA, 47, 29, 8);
    const morvinta_format floats = FloatFormat(MORVINTA_RGBA, 47, 29);
    const Bytes in = AsFloats(bytes, EdgySamples(bytes, 3), 1.5f, -0.25f);  // -0.25 to 1.25
    morvinta_settings edges = OnePass();
    edges.show_edges = 1;
    const Bytes map = Filtered(floats, edges, in);
    const Bytes got = Filtered(floats, OnePass(), in);
    float lowest = 0, highest = 1;
    for (size_t pixel = 0; pixel < in.size() / 16; ++pixel) {
        const bool selected = FloatAt(map, 4 * pixel) != 0.0f;
        for (size_t c = 0; c < 4; ++c) {
            const size_t i = 4 * pixel + c;
            if (!selected || c == 3) {
                EXPECT_EQ(BitsAt(got, i), BitsAt(in, i)) << "pixel " << pixel;
            } else {
                lowest = std::min(lowest, FloatAt(got, i));
                highest = std::max(highest, FloatAt(got, i));
            }
        }
    }
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(highest, 1.05f);
}

}  // namespace
}  // namespace morvinta::capi::tests
