// A picture of any kit format in planes of their own, each row followed by
// a few guard bytes that nothing may write, and a seeded fill that gives the
// filter edges to act on.
#ifndef MORVINTA_KIT_TESTS_TEST_PICTURE_H
#define MORVINTA_KIT_TESTS_TEST_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "morvinta/kit/image.h"

constexpr uint8_t kGuardByte = 0xa5;

struct TestPicture {
    morvinta::kit::ImageFormat format;
    std::vector<uint8_t> planes[3];
    ptrdiff_t strides[3] = {0, 0, 0};

    TestPicture(const morvinta::kit::ImageFormat& f, size_t guardBytes) : format(f) {
        for (int32_t p = 0; p < morvinta::kit::PlaneCount(f.layout); ++p) {
            strides[p] = static_cast<ptrdiff_t>(morvinta::kit::PlaneRowBytes(f, p) + guardBytes);
            planes[p].assign(static_cast<size_t>(strides[p]) * static_cast<size_t>(morvinta::kit::PlaneRows(f, p)),
                             kGuardByte);
        }
    }

    morvinta::kit::ImageIn In() const {
        morvinta::kit::ImageIn in{{nullptr, nullptr, nullptr}, {0, 0, 0}};
        for (int p = 0; p < 3; ++p) {
            in.planes[p] = planes[p].empty() ? nullptr : planes[p].data();
            in.strides[p] = strides[p];
        }
        return in;
    }

    morvinta::kit::ImageOut Out() {
        morvinta::kit::ImageOut out{{nullptr, nullptr, nullptr}, {0, 0, 0}};
        for (int p = 0; p < 3; ++p) {
            out.planes[p] = planes[p].empty() ? nullptr : planes[p].data();
            out.strides[p] = strides[p];
        }
        return out;
    }

    // Calls visit(plane, row pointer, bytes) for the samples of every row.
    template <typename Visit>
    void ForEachRow(Visit visit) const {
        for (int32_t p = 0; p < morvinta::kit::PlaneCount(format.layout); ++p) {
            const size_t bytes = morvinta::kit::PlaneRowBytes(format, p);
            for (int32_t r = 0; r < morvinta::kit::PlaneRows(format, p); ++r) {
                visit(p, r, planes[p].data() + static_cast<size_t>(strides[p]) * static_cast<size_t>(r), bytes);
            }
        }
    }

    bool GuardsIntact() const {
        bool intact = true;
        ForEachRow([&](int32_t p, int32_t, const uint8_t* row, size_t bytes) {
            for (const uint8_t* b = row + bytes; b < row + strides[p]; ++b) intact &= *b == kGuardByte;
        });
        return intact;
    }

    // Each sample is one of a few levels, so that neighbours differ by
    // steps the edge test picks up; now and then a two-byte YUV sample lies
    // above the depth's range, as a damaged stream may have it, or has bits
    // set below a shifted value.
    void FillEdgy(std::mt19937& random) {
        const uint32_t max = (1u << format.bitDepth) - 1;
        const bool yuv = !morvinta::kit::IsInterleaved(format.layout);
        std::vector<uint32_t> levels;
        for (int i = 0; i < 4; ++i) levels.push_back(static_cast<uint32_t>(random() % (max + 1)));
        levels.push_back(0);
        levels.push_back(max);
        for (int32_t p = 0; p < morvinta::kit::PlaneCount(format.layout); ++p) {
            const size_t samples = morvinta::kit::PlaneRowBytes(format, p) / static_cast<size_t>(format.sampleBytes);
            for (int32_t r = 0; r < morvinta::kit::PlaneRows(format, p); ++r) {
                uint8_t* row = planes[p].data() + static_cast<size_t>(strides[p]) * static_cast<size_t>(r);
                for (size_t i = 0; i < samples; ++i) {
                    uint32_t value = levels[random() % levels.size()];
                    if (random() % 8 == 0) value = static_cast<uint32_t>(random() % (max + 1));
                    // Shifted values, with now and then something in the bits below.
                    value <<= format.sampleShift;
                    if (format.sampleShift != 0 && random() % 16 == 0) {
                        value |= static_cast<uint32_t>(random()) & ((1u << format.sampleShift) - 1);
                    }
                    if (yuv && format.sampleBytes == 2 && random() % 64 == 0) value = 0xffff - static_cast<uint32_t>(random() % 16);
                    if (format.sampleBytes == 2) {
                        row[2 * i] = static_cast<uint8_t>(value & 0xff);
                        row[2 * i + 1] = static_cast<uint8_t>(value >> 8);
                    } else {
                        row[i] = static_cast<uint8_t>(value);
                    }
                }
            }
        }
    }
};

// The first byte in which two pictures of one format differ, as plane, row
// and byte in the row; false when they agree in every sample.
struct ByteDifference {
    int32_t plane = 0;
    int32_t row = 0;
    size_t byte = 0;
    int got = 0;
    int expected = 0;
};

inline bool FirstDifference(const TestPicture& got, const TestPicture& expected, ByteDifference& difference) {
    bool found = false;
    got.ForEachRow([&](int32_t p, int32_t r, const uint8_t* row, size_t bytes) {
        if (found) return;
        const uint8_t* other =
            expected.planes[p].data() + static_cast<size_t>(expected.strides[p]) * static_cast<size_t>(r);
        for (size_t i = 0; i < bytes; ++i) {
            if (row[i] != other[i]) {
                difference = ByteDifference{p, r, i, row[i], other[i]};
                found = true;
                return;
            }
        }
    });
    return found;
}

#endif  // MORVINTA_KIT_TESTS_TEST_PICTURE_H
