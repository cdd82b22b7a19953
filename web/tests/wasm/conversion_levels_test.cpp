// The SIMD128 level's conversion kernels against the scalar ones, byte for
// byte, run in node: every 8-bit colour to YC, and back from filtered values
// that are the colour's own, changed a little, or the edge map's, in RGB and
// RGBA rows of every length of tail, into a second picture and in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "morvinta/kernel_levels.h"
#include "morvinta/kit/convert_kernels.h"

namespace {

using morvinta::kit::ConversionKernels;
using morvinta::kit::YcPixel;
using morvinta::kit::InterleavedKernels;

const InterleavedKernels& Simd128Bytes() {
    const morvinta::engine::KernelLevel* level = morvinta::engine::FindLevel("simd128");
    return morvinta::kit::ConversionKernelsAt(*level).interleaved[0];
}

const InterleavedKernels& ScalarBytes() { return morvinta::kit::ScalarConversionKernels().interleaved[0]; }

bool Same(const YcPixel& a, const YcPixel& b) { return a.y == b.y && a.cb == b.cb && a.cr == b.cr; }

std::string Describe(int channels, size_t x, const uint8_t* p) {
    std::string s = std::to_string(channels) + " channels, pixel " + std::to_string(x) + " (";
    for (int c = 0; c < channels; ++c) s += (c ? ", " : "") + std::to_string(p[static_cast<size_t>(channels) * x + static_cast<size_t>(c)]);
    return s + ")";
}

// Both levels on one row of samples up to `maxSample`: to YC, then back from
// `filtered(x, own value)`.
template <typename Filtered>
std::string CompareRow(int channels, const std::vector<uint8_t>& row, Filtered filtered, int32_t maxSample = 255) {
    const auto width = static_cast<int32_t>(row.size() / static_cast<size_t>(channels));
    const size_t kernel = static_cast<size_t>(channels - 1);
    std::vector<YcPixel> want(static_cast<size_t>(width)), got(static_cast<size_t>(width));
    ScalarBytes().toYc[kernel](row.data(), want.data(), width, maxSample);
    Simd128Bytes().toYc[kernel](row.data(), got.data(), width, maxSample);
    for (size_t x = 0; x < want.size(); ++x) {
        if (!Same(want[x], got[x])) return "to YC, " + Describe(channels, x, row.data());
    }
    std::vector<YcPixel> image(want.size());
    for (size_t x = 0; x < image.size(); ++x) image[x] = filtered(x, want[x]);
    std::vector<uint8_t> wantBack(row.size(), 0xA5), gotBack(row.size(), 0x5A);
    ScalarBytes().back[kernel](image.data(), row.data(), wantBack.data(), width, maxSample);
    Simd128Bytes().back[kernel](image.data(), row.data(), gotBack.data(), width, maxSample);
    std::vector<uint8_t> inPlace = row;
    Simd128Bytes().back[kernel](image.data(), inPlace.data(), inPlace.data(), width, maxSample);
    for (size_t i = 0; i < row.size(); ++i) {
        if (wantBack[i] != gotBack[i]) return "back, " + Describe(channels, i / static_cast<size_t>(channels), row.data());
        if (wantBack[i] != inPlace[i]) {
            return "back in place, " + Describe(channels, i / static_cast<size_t>(channels), row.data());
        }
    }
    return "";
}

// Filtered values: the pixel's own mostly, and now and then one the filter
// could have made of it, or an edge map's.
YcPixel Filtered(size_t x, YcPixel own) {
    switch ((x * 7 + 3) % 11) {
        case 0: return YcPixel{static_cast<int16_t>(own.y + 1), own.cb, own.cr};
        case 1: return YcPixel{own.y, static_cast<int16_t>(own.cb - 3), static_cast<int16_t>(own.cr + 2)};
        case 2: return YcPixel{4096, 0, 0};
        case 3: return YcPixel{0, 0, 0};
        default: return own;
    }
}

TEST(WasmConversionLevels, EveryColourMatchesTheScalarKernels) {
    for (const int channels : {3, 4}) {
        std::vector<uint8_t> row(256 * static_cast<size_t>(channels));
        for (int32_t gb = 0; gb < 65536; ++gb) {
            for (size_t r = 0; r < 256; ++r) {
                uint8_t* p = &row[r * static_cast<size_t>(channels)];
                p[0] = static_cast<uint8_t>(r);
                p[1] = static_cast<uint8_t>(gb & 255);
                p[2] = static_cast<uint8_t>(gb >> 8);
                if (channels == 4) p[3] = static_cast<uint8_t>(r * 3 + static_cast<size_t>(gb));
            }
            const std::string problem = CompareRow(channels, row, Filtered);
            ASSERT_EQ(problem, "") << "green " << (gb & 255) << ", blue " << (gb >> 8);
        }
    }
}

TEST(WasmConversionLevels, RowsOfEveryTailLengthMatch) {
    std::mt19937 random(7);
    for (const int channels : {3, 4}) {
        for (int32_t width = 1; width <= 40; ++width) {
            std::vector<uint8_t> row(static_cast<size_t>(width * channels));
            for (uint8_t& sample : row) sample = static_cast<uint8_t>(random());
            ASSERT_EQ(CompareRow(channels, row, Filtered), "") << "width " << width;
        }
    }
}

// Pictures of 1, 2 or 4 bits a sample held in bytes.
TEST(WasmConversionLevels, SamplesOfFewerBitsMatch) {
    std::mt19937 random(8);
    for (const int32_t bits : {1, 2, 4}) {
        const int32_t maxSample = (1 << bits) - 1;
        for (const int channels : {3, 4}) {
            std::vector<uint8_t> row(static_cast<size_t>(37 * channels));
            for (uint8_t& sample : row) sample = static_cast<uint8_t>(static_cast<int32_t>(random() % 256) & maxSample);
            ASSERT_EQ(CompareRow(channels, row, Filtered, maxSample), "") << bits << " bits";
        }
    }
}

}  // namespace
