// An image with canary pixels before its first pixel, after its last one and
// in the padding of every row, so that a test sees any stray write.
#ifndef MORVINTA_TESTS_GUARDED_IMAGE_H
#define MORVINTA_TESTS_GUARDED_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "morvinta/host.h"

inline bool SamePixel(const YcPixel& a, const YcPixel& b) { return a.y == b.y && a.cb == b.cb && a.cr == b.cr; }

class GuardedImage {
public:
    static constexpr YcPixel kCanary{0x5A5A, -0x2345, 0x0F0F};
    static constexpr ptrdiff_t kGuard = 16;

    GuardedImage(int32_t width, int32_t height, int32_t stride)
        : width_(width), height_(height), stride_(stride),
          storage_(static_cast<size_t>(2 * kGuard + Span()), kCanary) {}

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t stride() const { return stride_; }
    YcPixel* pixels() { return storage_.data() + kGuard; }
    const YcPixel* pixels() const { return storage_.data() + kGuard; }
    YcPixel& at(int32_t x, int32_t y) { return pixels()[static_cast<ptrdiff_t>(y) * stride_ + x]; }
    const YcPixel& at(int32_t x, int32_t y) const { return pixels()[static_cast<ptrdiff_t>(y) * stride_ + x]; }

    // Whether `p` is a pixel of the frame (not guard or padding).
    bool InFrame(const YcPixel* p) const {
        const ptrdiff_t offset = p - pixels();
        if (offset < 0 || stride_ <= 0) return false;
        return offset / stride_ < height_ && offset % stride_ < width_;
    }

    // True when every pixel outside the frame still holds the canary.
    bool CanariesIntact() const {
        for (const YcPixel& p : storage_) {
            if (!InFrame(&p) && !SamePixel(p, kCanary)) return false;
        }
        return true;
    }

    // The frame's pixels, row by row, without padding.
    std::vector<YcPixel> Dense() const {
        std::vector<YcPixel> out;
        for (int32_t y = 0; y < height_; ++y) {
            for (int32_t x = 0; x < width_; ++x) out.push_back(at(x, y));
        }
        return out;
    }

    void Fill(const std::vector<YcPixel>& dense) {
        size_t i = 0;
        for (int32_t y = 0; y < height_; ++y) {
            for (int32_t x = 0; x < width_; ++x) at(x, y) = dense[i++];
        }
    }

private:
    ptrdiff_t Span() const {
        if (height_ <= 0) return 0;
        return static_cast<ptrdiff_t>(height_ - 1) * stride_ + width_;
    }

    int32_t width_;
    int32_t height_;
    int32_t stride_;
    std::vector<YcPixel> storage_;
};

#endif  // MORVINTA_TESTS_GUARDED_IMAGE_H
