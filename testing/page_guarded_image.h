// An image set hard against no-access pages, so that a kernel reading or
// writing even one byte before its first pixel (or after its last), or
// outside any row, faults at once. The readable bytes outside the frame's
// pixels, the stride padding included, hold a pattern that shows stray writes.
#ifndef MORVINTA_TESTS_PAGE_GUARDED_IMAGE_H
#define MORVINTA_TESTS_PAGE_GUARDED_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "morvinta/host.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

class PageGuardedImage {
public:
    // Which end touches a guard page. A span of pixels is rarely a whole
    // number of pages, so each end is tested in a run of its own.
    enum class Against { FirstPixel, LastPixel };
    // Guard pages around the whole image, whatever its stride; or around every
    // row, which takes a stride of whole pages and catches a read of the
    // padding on either side of any row.
    enum class Around { Image, EveryRow };

    static constexpr unsigned char kPattern = 0xA5;

    // With Around::EveryRow, `stride` is ignored and chosen as above.
    PageGuardedImage(int32_t width, int32_t height, int32_t stride, Around around, Against against)
        : width_(width), height_(height), stride_(stride), page_(PageSize()) {
        const size_t page = page_;
        const size_t rowBytes = static_cast<size_t>(width > 0 ? width : 0) * sizeof(YcPixel);
        size_t pitchPages = 0;  // pages from one row to the next, guard included
        if (around == Around::EveryRow) {
            // A whole number of pixels and of pages: a multiple of 3 pages, as
            // a pixel is 6 bytes and a page a power of two.
            pitchPages = (rowBytes + page - 1) / page + 1;
            pitchPages = (pitchPages + 2) / 3 * 3;
            stride_ = static_cast<int32_t>(pitchPages * page / sizeof(YcPixel));
        }
        span_ = height > 0 && width > 0
                    ? static_cast<size_t>(height - 1) * static_cast<size_t>(stride_) * sizeof(YcPixel) + rowBytes
                    : 0;
        size_t lead = 0;  // bytes from the first usable page to the first pixel
        if (around == Around::Image) {
            usable_ = (span_ + page - 1) / page * page;
            if (usable_ == 0) usable_ = page;
            lead = against == Against::FirstPixel ? 0 : usable_ - span_;
        } else {
            usable_ = static_cast<size_t>(height > 0 ? height : 1) * pitchPages * page;
            lead = against == Against::FirstPixel ? page : (pitchPages - 1) * page - rowBytes;
        }
        mapped_ = usable_ + 2 * page;
        base_ = static_cast<unsigned char*>(MapPages(mapped_));
        std::memset(base_ + page, kPattern, usable_);
        start_ = base_ + page + lead;
        Protect(base_, page);
        Protect(base_ + page + usable_, page);
        if (around == Around::EveryRow) {
            for (int32_t y = 0; y < height; ++y) {
                const size_t pitchStart = page + static_cast<size_t>(y) * pitchPages * page;
                Protect(base_ + pitchStart + (against == Against::FirstPixel ? 0 : (pitchPages - 1) * page), page);
            }
        }
    }

    ~PageGuardedImage() { UnmapPages(base_, mapped_); }
    PageGuardedImage(const PageGuardedImage&) = delete;
    PageGuardedImage& operator=(const PageGuardedImage&) = delete;

    YcPixel* pixels() { return reinterpret_cast<YcPixel*>(start_); }
    int32_t stride() const { return stride_; }

    void Fill(const std::vector<YcPixel>& dense) {
        size_t i = 0;
        for (int32_t y = 0; y < height_; ++y) {
            for (int32_t x = 0; x < width_; ++x) pixels()[static_cast<ptrdiff_t>(y) * stride_ + x] = dense[i++];
        }
    }

    // True when every readable byte outside the frame's pixels still holds
    // the pattern.
    bool PatternIntact() const {
        for (const unsigned char* page = base_ + page_; page < base_ + page_ + usable_; page += page_) {
            if (IsGuard(page)) continue;
            for (const unsigned char* p = page; p < page + page_; ++p) {
                if (!InFrame(p) && *p != kPattern) return false;
            }
        }
        return true;
    }

private:
    bool InFrame(const unsigned char* p) const {
        if (p < start_ || p >= start_ + span_) return false;
        const size_t pixel = static_cast<size_t>(p - start_) / sizeof(YcPixel);
        return pixel % static_cast<size_t>(stride_) < static_cast<size_t>(width_);
    }

    bool IsGuard(const unsigned char* page) const {
        for (const unsigned char* guard : guards_) {
            if (page == guard) return true;
        }
        return false;
    }

#ifdef _WIN32
    static size_t PageSize() {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return info.dwPageSize;
    }
    static void* MapPages(size_t bytes) {
        void* p = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (p == nullptr) throw std::runtime_error("VirtualAlloc failed");
        return p;
    }
    void Protect(unsigned char* p, size_t bytes) {
        guards_.push_back(p);
        DWORD old = 0;
        if (!VirtualProtect(p, bytes, PAGE_NOACCESS, &old)) throw std::runtime_error("VirtualProtect failed");
    }
    static void UnmapPages(void* p, size_t) { VirtualFree(p, 0, MEM_RELEASE); }
#else
    static size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }
    static void* MapPages(size_t bytes) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::runtime_error("mmap failed");
        return p;
    }
    void Protect(unsigned char* p, size_t bytes) {
        guards_.push_back(p);
        if (mprotect(p, bytes, PROT_NONE) != 0) throw std::runtime_error("mprotect failed");
    }
    static void UnmapPages(void* p, size_t bytes) { munmap(p, bytes); }
#endif

    int32_t width_;
    int32_t height_;
    int32_t stride_;
    size_t page_;
    size_t span_ = 0;
    size_t usable_ = 0;
    size_t mapped_ = 0;
    unsigned char* base_ = nullptr;
    unsigned char* start_ = nullptr;
    std::vector<const unsigned char*> guards_;
};

#endif  // MORVINTA_TESTS_PAGE_GUARDED_IMAGE_H
