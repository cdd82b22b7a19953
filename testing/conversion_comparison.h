// Runs the YUV conversions of one picture at a table of kernels and at the
// scalar kernels, both directions, and says where they first differ: the
// differential table test and the conversion fuzzer share it.
#ifndef MORVINTA_KIT_TESTS_CONVERSION_COMPARISON_H
#define MORVINTA_KIT_TESTS_CONVERSION_COMPARISON_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "morvinta/kit/convert.h"
#include "morvinta/kit/convert_kernels.h"

namespace conversion_comparison {

using namespace morvinta::kit;

using namespace morvinta::kit;

constexpr uint8_t kCanaryByte = 0xc3;
inline const YcPixel kCanaryPixel{0x3c3c, -0x1357, 0x2468};

// Planes with a few canary bytes after each row, so that strides are odd.
struct Planes {
    std::vector<uint8_t> bytes[3];
    ptrdiff_t strides[3] = {0, 0, 0};

    Planes(const ImageFormat& format, const ptrdiff_t (&padding)[3]) {
        for (int32_t p = 0; p < PlaneCount(format.layout); ++p) {
            strides[p] = static_cast<ptrdiff_t>(PlaneRowBytes(format, p)) + padding[p];
            bytes[p].assign(static_cast<size_t>(strides[p]) * static_cast<size_t>(PlaneRows(format, p)), kCanaryByte);
        }
    }
    ImageIn In() const {
        ImageIn in{{nullptr, nullptr, nullptr}, {0, 0, 0}};
        for (int p = 0; p < 3; ++p) {
            in.planes[p] = bytes[p].empty() ? nullptr : bytes[p].data();
            in.strides[p] = strides[p];
        }
        return in;
    }
    ImageOut Out() {
        ImageOut out{{nullptr, nullptr, nullptr}, {0, 0, 0}};
        for (int p = 0; p < 3; ++p) {
            out.planes[p] = bytes[p].empty() ? nullptr : bytes[p].data();
            out.strides[p] = strides[p];
        }
        return out;
    }
};

struct Format {
    Layout layout;
    int32_t bitDepth;
    bool fullRange;
    int32_t sampleShift;
};

inline const char* LayoutName(Layout layout) {
    switch (layout) {
        case Layout::Mono: return "mono";
        case Layout::Yuv420: return "4:2:0";
        case Layout::Yuv422: return "4:2:2";
        case Layout::Yuv444: return "4:4:4";
        case Layout::Nv12: return "semi-planar 4:2:0";
        case Layout::Nv16: return "semi-planar 4:2:2";
        default: return "other";
    }
}

inline std::vector<Format> AllYuvFormats() {
    std::vector<Format> formats;
    for (Layout layout : {Layout::Mono, Layout::Yuv420, Layout::Yuv422, Layout::Yuv444, Layout::Nv12, Layout::Nv16}) {
        for (int32_t depth = 8; depth <= 16; ++depth) {
            for (bool full : {false, true}) formats.push_back(Format{layout, depth, full, 0});
        }
    }
    // Values held above bit 0 of their words, as hardware decoders hand them out.
    for (Layout layout : {Layout::Nv12, Layout::Yuv420, Layout::Yuv444}) {
        for (bool full : {false, true}) {
            formats.push_back(Format{layout, 10, full, 6});
            formats.push_back(Format{layout, 12, full, 3});
        }
    }
    return formats;
}

inline ImageFormat ImageFormatOf(const Format& f, int32_t width, int32_t height) {
    ImageFormat format{};
    format.layout = f.layout;
    format.width = width;
    format.height = height;
    format.bitDepth = f.bitDepth;
    format.sampleBytes = f.bitDepth > 8 ? 2 : 1;
    format.fullRange = f.fullRange;
    format.sampleShift = f.sampleShift;
    return format;
}

// A sample drawn to hit the ends of the range, the limited range's fixed
// points and (two-byte samples) values no valid stream has, such as bits set
// below a sample's shift.
inline uint32_t DrawSample(std::mt19937& random, const ImageFormat& format) {
    auto draw = [&random]() { return static_cast<uint32_t>(random()); };
    const uint32_t max = (1u << format.bitDepth) - 1, k = 1u << (format.bitDepth - 8);
    const int32_t shift = format.sampleShift;
    switch (draw() % 8) {
        case 0: return 0;
        case 1: return max << shift;
        case 2: return ((draw() % 2 == 0 ? 16 : 235 + draw() % 6) * k) << shift;
        case 3: return format.sampleBytes == 2 ? draw() % 65536 : draw() % 256;
        default: return (draw() % (max + 1)) << shift;
    }
}

inline void FillSamples(Planes& planes, const ImageFormat& format, std::mt19937& random) {
    for (int32_t p = 0; p < PlaneCount(format.layout); ++p) {
        const size_t samples = PlaneRowBytes(format, p) / static_cast<size_t>(format.sampleBytes);
        for (int32_t r = 0; r < PlaneRows(format, p); ++r) {
            uint8_t* row = planes.bytes[p].data() + planes.strides[p] * r;
            for (size_t i = 0; i < samples; ++i) {
                const uint32_t v = DrawSample(random, format);
                if (format.sampleBytes == 1) {
                    row[i] = static_cast<uint8_t>(v);
                } else {
                    const uint16_t word = static_cast<uint16_t>(v);
                    std::memcpy(row + 2 * i, &word, 2);
                }
            }
        }
    }
}

// What a filter might leave: most values untouched, some moved a little,
// some to the ends of int16.
inline int16_t Perturb(std::mt19937& random, int16_t value) {
    switch (random() % 12) {
        case 0: return INT16_MIN;
        case 1: return INT16_MAX;
        case 2: return static_cast<int16_t>(value + static_cast<int32_t>(random() % 7) - 3);
        case 3: return static_cast<int16_t>(static_cast<int32_t>(random() % 12289) - 6144);
        case 4: return static_cast<int16_t>(random() % 2 == 0 ? 4096 : -4096);
        default: return value;
    }
}

struct Mismatch {
    bool found = false;
    std::string where;
};

// The first byte of the two buffers that differs, as plane, row and sample.
inline Mismatch FirstDifference(const Planes& got, const Planes& want, const ImageFormat& format) {
    for (int32_t p = 0; p < PlaneCount(format.layout); ++p) {
        for (size_t i = 0; i < want.bytes[p].size(); ++i) {
            if (got.bytes[p][i] == want.bytes[p][i]) continue;
            const size_t row = i / static_cast<size_t>(want.strides[p]);
            const size_t offset = i % static_cast<size_t>(want.strides[p]);
            std::ostringstream s;
            s << "plane " << p << ", row " << row << ", byte " << offset << " ("
              << (offset < PlaneRowBytes(format, p) ? "sample " : "past the row: canary, sample ")
              << offset / static_cast<size_t>(format.sampleBytes) << "): got " << int{got.bytes[p][i]} << ", want "
              << int{want.bytes[p][i]};
            return Mismatch{true, s.str()};
        }
    }
    return Mismatch{};
}

struct Case {
    Format format;
    int32_t width;
    int32_t height;
    uint32_t seed;
};

inline std::string Describe(const Case& c, const char* level, const ptrdiff_t (&padding)[3],
                            ptrdiff_t ycPadding) {
    std::ostringstream s;
    s << "level " << level << ", " << LayoutName(c.format.layout) << ", " << c.format.bitDepth << " bits"
      << (c.format.sampleShift != 0 ? " shifted up " + std::to_string(c.format.sampleShift) : std::string()) << ", "
      << (c.format.fullRange ? "full" : "limited") << " range, " << c.width << "x" << c.height << ", seed " << c.seed
      << ", row padding " << padding[0] << "/" << padding[1] << "/" << padding[2] << " bytes, YC padding "
      << ycPadding << " pixels";
    return s.str();
}

// Runs one case at `kernels` and the scalar kernels; empty when they agree.
// The converter's tables depend on the depth and range alone, so one
// converter serves every size of its format.
inline std::string RunCase(Converter& converter, const Case& c, const char* levelName,
                           const ConversionKernels& kernels) {
    std::mt19937 random(c.seed);
    const ImageFormat format = ImageFormatOf(c.format, c.width, c.height);
    const ptrdiff_t padding[3] = {static_cast<ptrdiff_t>(1 + random() % 7), static_cast<ptrdiff_t>(random() % 6),
                                  static_cast<ptrdiff_t>(1 + random() % 4)};
    const ptrdiff_t ycPadding = static_cast<ptrdiff_t>(random() % 3);
    const std::string what = Describe(c, levelName, padding, ycPadding);

    if (FormatProblem(format) != nullptr) return what + ": " + FormatProblem(format);
    converter.format = format;
    Planes input(format, padding);
    FillSamples(input, format, random);

    // To YC, into images with canaries in the row padding and after the end.
    const ptrdiff_t ycStride = c.width + ycPadding;
    const size_t ycPixels = static_cast<size_t>(ycStride) * static_cast<size_t>(c.height) + 3;
    std::vector<YcPixel> want(ycPixels, kCanaryPixel), got(ycPixels, kCanaryPixel);
    RowsToYc(converter, ScalarConversionKernels(), input.In(), 0, c.height, want.data(), ycStride);
    RowsToYc(converter, kernels, input.In(), 0, c.height, got.data(), ycStride);
    for (size_t i = 0; i < ycPixels; ++i) {
        const YcPixel a = got[i], b = want[i];
        if (a.y == b.y && a.cb == b.cb && a.cr == b.cr) continue;
        std::ostringstream s;
        s << what << ": to YC, pixel " << i % static_cast<size_t>(ycStride) << " of row "
          << i / static_cast<size_t>(ycStride) << ": got (" << a.y << ", " << a.cb << ", " << a.cr << "), want ("
          << b.y << ", " << b.cb << ", " << b.cr << ")";
        return s.str();
    }

    // Back, from the image with some values changed, into pictures of their
    // own whose canaries must survive.
    std::vector<YcPixel> image = want;
    for (YcPixel& p : image) {
        if (random() % 3 != 0) continue;
        p.y = Perturb(random, p.y);
        p.cb = Perturb(random, p.cb);
        p.cr = Perturb(random, p.cr);
    }
    Planes wantOut(format, padding), gotOut(format, padding);
    RowsBack(converter, ScalarConversionKernels(), image.data(), ycStride, input.In(), wantOut.Out(), 0, c.height);
    RowsBack(converter, kernels, image.data(), ycStride, input.In(), gotOut.Out(), 0, c.height);
    const Mismatch back = FirstDifference(gotOut, wantOut, format);
    if (back.found) return what + ": back, " + back.where;
    return "";
}

}  // namespace conversion_comparison

#endif  // MORVINTA_KIT_TESTS_CONVERSION_COMPARISON_H
