// Pictures for the library's tests, laid out as an embedder might hold
// them: each plane in a buffer of its own, rows padded or running upwards,
// filled with blocks and a diagonal whose hard edges the defaults smooth.
#ifndef MORVINTA_CAPI_TESTS_TEST_PICTURE_H
#define MORVINTA_CAPI_TESTS_TEST_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "morvinta/morvinta.h"

namespace morvinta::capi::tests {

// A format record of this header's version.
inline morvinta_format Format(morvinta_layout layout, int width, int height, int bitDepth, int fullRange = 0,
                              int sampleShift = 0) {
    morvinta_format f;
    morvinta_format_default(&f, MORVINTA_API_VERSION);
    f.layout = layout;
    f.width = width;
    f.height = height;
    f.bit_depth = bitDepth;
    f.full_range = fullRange;
    f.sample_shift = sampleShift;
    return f;
}

inline bool IsFloat(const morvinta_format& f) { return f.sample_type == MORVINTA_SAMPLE_FLOAT; }

inline int SampleBytes(const morvinta_format& f) {
    if (IsFloat(f)) return 4;
    return f.bit_depth + f.sample_shift > 8 ? 2 : 1;
}

inline bool IsInterleaved(morvinta_layout layout) {
    return layout <= MORVINTA_RGBA || layout == MORVINTA_BGRA || layout == MORVINTA_BGRX;
}

inline bool IsPacked422(morvinta_layout layout) {
    return layout == MORVINTA_YUY2 || layout == MORVINTA_UYVY || layout == MORVINTA_YVYU;
}

inline int Channels(morvinta_layout layout) { return layout <= MORVINTA_RGBA ? layout + 1 : 4; }

// Rows and bytes in a row of plane `plane`, as the header describes them.
inline int PlaneRows(const morvinta_format& f, int plane) {
    if (plane == 0 || plane == 3) return f.height;
    const bool halved = f.layout == MORVINTA_YUV420 || f.layout == MORVINTA_NV12 || f.layout == MORVINTA_YUVA420;
    return halved ? (f.height + 1) / 2 : f.height;
}

inline size_t PlaneRowBytes(const morvinta_format& f, int plane) {
    const size_t sample = static_cast<size_t>(SampleBytes(f));
    const size_t width = static_cast<size_t>(f.width);
    if (IsInterleaved(f.layout)) return width * sample * static_cast<size_t>(Channels(f.layout));
    if (IsPacked422(f.layout)) return (width + 1) / 2 * 4 * sample;
    if (plane == 0 || plane == 3 || f.layout == MORVINTA_YUV444 || f.layout == MORVINTA_YUVA444) {
        return width * sample;
    }
    const size_t chroma = (width + 1) / 2;
    return f.layout == MORVINTA_NV12 || f.layout == MORVINTA_NV16 ? 2 * chroma * sample : chroma * sample;
}

inline std::string Describe(const morvinta_format& f) {
    static const char* const names[] = {"gray",   "gray-alpha", "rgb",  "rgba", "mono",     "yuv420",
                                        "yuv422", "yuv444",     "nv12", "nv16", "bgra",     "bgrx",
                                        "yuy2",   "uyvy",       "yvyu", "yuva420", "yuva422", "yuva444"};
    return std::string(names[f.layout]) + " " + std::to_string(f.width) + "x" + std::to_string(f.height) + " " +
           (IsFloat(f) ? std::string("float") : std::to_string(f.bit_depth) + "-bit") + (f.full_range ? " full" : "") +
           (f.sample_shift ? " shift " + std::to_string(f.sample_shift) : "");
}

// A format of 32-bit float samples.
inline morvinta_format FloatFormat(morvinta_layout layout, int width, int height) {
    morvinta_format f;
    morvinta_format_default(&f, MORVINTA_API_VERSION);
    f.layout = layout;
    f.width = width;
    f.height = height;
    f.bit_depth = 32;
    f.sample_type = MORVINTA_SAMPLE_FLOAT;
    return f;
}

// How a picture's planes lie in memory.
enum class Rows { Packed, Padded, Upwards };

struct TestPicture {
    morvinta_format format;
    std::vector<std::vector<unsigned char>> memory;  // one buffer a plane
    unsigned char* planes[MORVINTA_MAX_PLANES] = {nullptr, nullptr, nullptr, nullptr};
    ptrdiff_t strides[MORVINTA_MAX_PLANES] = {0, 0, 0, 0};

    TestPicture(const morvinta_format& f, Rows rows) : format(f) {
        const int count = morvinta_layout_planes(f.layout);
        memory.resize(static_cast<size_t>(count));
        for (int p = 0; p < count; ++p) {
            const size_t rowBytes = PlaneRowBytes(f, p);
            const size_t stride = rows == Rows::Packed ? rowBytes : rowBytes + 13;
            std::vector<unsigned char>& bytes = memory[static_cast<size_t>(p)];
            bytes.assign(stride * static_cast<size_t>(PlaneRows(f, p)), 0xA5);
            if (rows == Rows::Upwards) {
                planes[p] = bytes.data() + stride * static_cast<size_t>(PlaneRows(f, p) - 1);
                strides[p] = -static_cast<ptrdiff_t>(stride);
            } else {
                planes[p] = bytes.data();
                strides[p] = static_cast<ptrdiff_t>(stride);
            }
        }
    }
    TestPicture(const TestPicture&) = delete;
    TestPicture& operator=(const TestPicture&) = delete;

    const unsigned char* const* In() const { return planes; }

    // The samples of every plane, packed, as morvinta_filter_packed takes them.
    std::vector<unsigned char> Packed() const {
        std::vector<unsigned char> packed;
        for (size_t p = 0; p < memory.size(); ++p) {
            const int plane = static_cast<int>(p);
            for (int row = 0; row < PlaneRows(format, plane); ++row) {
                const unsigned char* start = planes[p] + strides[p] * row;
                packed.insert(packed.end(), start, start + PlaneRowBytes(format, plane));
            }
        }
        return packed;
    }

    void Fill(const std::vector<unsigned char>& packed) {
        size_t offset = 0;
        for (size_t p = 0; p < memory.size(); ++p) {
            const int plane = static_cast<int>(p);
            const size_t rowBytes = PlaneRowBytes(format, plane);
            for (int row = 0; row < PlaneRows(format, plane); ++row) {
                std::memcpy(planes[p] + strides[p] * row, packed.data() + offset, rowBytes);
                offset += rowBytes;
            }
        }
    }
};

// Packed samples with edges of every strength and direction: blocks of
// random values, a bright diagonal band, and a little noise, each value
// within the depth and above the format's shift; float samples are 8-bit
// values over 255.
inline std::vector<unsigned char> EdgySamples(const morvinta_format& f, uint32_t seed) {
    const size_t bytes = morvinta_packed_size(&f);
    const int sample = SampleBytes(f);
    const size_t count = bytes / static_cast<size_t>(sample);
    const uint32_t maximum = IsFloat(f) ? 255u : (1u << f.bit_depth) - 1;
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::vector<unsigned char> packed(bytes);
    // Planes follow one another; a rough position is enough for the pattern.
    const size_t rowSamples = count / static_cast<size_t>(f.height > 0 ? f.height : 1);
    std::vector<uint32_t> blocks(4096);
    for (uint32_t& b : blocks) b = next() % (maximum + 1);
    for (size_t i = 0; i < count; ++i) {
        const size_t x = rowSamples ? i % rowSamples : 0;
        const size_t y = rowSamples ? i / rowSamples : 0;
        uint32_t value = blocks[((x / 7) * 31 + (y / 5) * 17) % blocks.size()];
        if ((x + 2 * y) % 23 < 3) value = maximum - value / 4;
        value = (value + next() % 3) % (maximum + 1);
        value <<= f.sample_shift;
        if (IsFloat(f)) {
            const float real = static_cast<float>(value) / 255.0f;
            std::memcpy(&packed[4 * i], &real, 4);
        } else if (sample == 1) {
            packed[i] = static_cast<unsigned char>(value);
        } else {
            const uint16_t word = static_cast<uint16_t>(value);
            std::memcpy(&packed[2 * i], &word, 2);
        }
    }
    return packed;
}

inline morvinta_settings DefaultSettings() {
    morvinta_settings s;
    morvinta_settings_default(&s, MORVINTA_API_VERSION);
    return s;
}

// Options for `threads` threads, to hand a call at once (one per thread of
// the test at a time).
inline const morvinta_filter_options* WithThreads(int threads);

// Filter options with `threads` threads.
inline morvinta_filter_options Threads(int threads) {
    morvinta_filter_options options;
    morvinta_filter_options_default(&options, MORVINTA_API_VERSION);
    options.threads = threads;
    return options;
}

inline const morvinta_filter_options* WithThreads(int threads) {
    static thread_local morvinta_filter_options options;
    options = Threads(threads);
    return &options;
}

}  // namespace morvinta::capi::tests

#endif  // MORVINTA_CAPI_TESTS_TEST_PICTURE_H
