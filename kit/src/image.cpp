/*
 * Works out how a picture format lies in memory: its planes, the rows and bytes of each, and the
 * plane pointers of a picture stored without gaps. The layout predicates drive PlaneRows and
 * PlaneRowBytes, and both the packed total and the packed plane offsets are built from those two,
 * so the sizes agree. The size functions don't validate width, height or sample size, so a format
 * should pass FormatProblem before its sizes are used.
 */
#include "morvinta/kit/image.h"

namespace morvinta::kit {

bool IsBlueFirst(Layout layout) { return layout == Layout::Bgra || layout == Layout::Bgrx; }

// Leans on the order of the enum: values up to Rgba count as interleaved, and ChannelsOf turns
// those same values into channel counts by adding one. A layout inserted among them would upset
// both.
bool IsInterleaved(Layout layout) {
    return static_cast<int32_t>(layout) <= static_cast<int32_t>(Layout::Rgba) || IsBlueFirst(layout);
}

bool IsSemiPlanar(Layout layout) { return layout == Layout::Nv12 || layout == Layout::Nv16; }

bool IsPacked422(Layout layout) { return layout == Layout::Yuy2 || layout == Layout::Uyvy || layout == Layout::Yvyu; }

int32_t ChannelsOf(Layout layout) {
    // The blue-first layouts are interleaved as well but don't follow the value-plus-one rule, so
    // they are answered first.
    if (IsBlueFirst(layout)) return 4;
    return IsInterleaved(layout) ? static_cast<int32_t>(layout) + 1 : 0;
}

int32_t PlaneCount(Layout layout) {
    if (IsInterleaved(layout) || layout == Layout::Mono || IsPacked422(layout)) return 1;
    // Whatever the tests above don't sort out counts as planar with three planes, and so would a
    // newly added layout.
    return IsSemiPlanar(layout) ? 2 : 3;
}

int32_t ChromaShiftX(Layout layout) {
    switch (layout) {
        case Layout::Yuv420:
        case Layout::Yuv422:
        case Layout::Nv12:
        case Layout::Nv16:
        case Layout::Yuy2:
        case Layout::Uyvy:
        case Layout::Yvyu:
            return 1;
        default:
            return 0;
    }
}

int32_t ChromaShiftY(Layout layout) { return layout == Layout::Yuv420 || layout == Layout::Nv12 ? 1 : 0; }

int32_t PlaneRows(const ImageFormat& format, int32_t plane) {
    if (plane < 0 || plane >= PlaneCount(format.layout)) return 0;
    if (plane == 0) return format.height;
    const int32_t shift = ChromaShiftY(format.layout);
    // Rounds up so that an odd last row keeps its chroma: with shift 1, 5 rows give (5 + 1) >> 1 =
    // 3.
    return (format.height + (1 << shift) - 1) >> shift;
}

size_t PlaneRowBytes(const ImageFormat& format, int32_t plane) {
    if (plane < 0 || plane >= PlaneCount(format.layout)) return 0;
    const size_t sample = static_cast<size_t>(format.sampleBytes);
    const size_t width = static_cast<size_t>(format.width);
    if (IsInterleaved(format.layout)) return width * static_cast<size_t>(ChannelsOf(format.layout)) * sample;
    // Two pixels share 4 samples and an odd width still takes a whole group: 5 pixels of 1 byte
    // give 6 / 2 * 4 = 12 bytes.
    if (IsPacked422(format.layout)) return (width + 1) / 2 * 4 * sample;
    if (plane == 0) return width * sample;
    const int32_t shift = ChromaShiftX(format.layout);
    const size_t chromaWidth = (width + (size_t{1} << shift) - 1) >> shift;
    // A semi-planar row carries both chroma samples, hence the doubling: 5 pixels at shift 1 and 1
    // byte give 3 * 2 = 6 bytes.
    return chromaWidth * sample * (IsSemiPlanar(format.layout) ? 2 : 1);
}

// Returns null for a format that passes, otherwise the text for the first rule broken. The
// layout's range is tested first because the later rules depend on which layout it is.
const char* FormatProblem(const ImageFormat& format) {
    const int32_t layout = static_cast<int32_t>(format.layout);
    if (layout < 0 || layout >= kLayoutCount) return "unknown pixel layout";
    if (format.width < 1 || format.height < 1) return "the picture is empty";
    if (format.floatSamples) {
        // Compares with Rgba directly because IsInterleaved would let the blue-first layouts
        // through too.
        if (layout > static_cast<int32_t>(Layout::Rgba)) return "float samples come in gray, gray + alpha, RGB and RGBA";
        if (format.sampleBytes != 4 || format.bitDepth != 32) return "float samples take 4 bytes of 32 bits";
        if (format.sampleShift != 0) return "only YUV samples may sit above bit 0";
        return nullptr;
    }
    if (format.sampleBytes != 1 && format.sampleBytes != 2) return "samples must take 1 or 2 bytes";
    const int32_t lowest = IsInterleaved(format.layout) ? 1 : 8;
    if (format.bitDepth < lowest || format.bitDepth > 16) {
        return IsInterleaved(format.layout) ? "the bit depth must be 1 to 16" : "the bit depth must be 8 to 16";
    }
    if (format.sampleShift < 0) return "a sample cannot sit below bit 0";
    if (format.sampleShift != 0 && IsInterleaved(format.layout)) return "only YUV samples may sit above bit 0";
    // With 2-byte samples, 10 bits shifted by 6 just fit (16 of 16), while a shift of 7 is
    // refused.
    if (format.bitDepth + format.sampleShift > 8 * format.sampleBytes) {
        return "the bit depth does not fit the sample size";
    }
    return nullptr;
}

// For 8-bit Yuv420 at 5 x 5 this is 25 + 9 + 9 = 43 bytes.
size_t PackedImageBytes(const ImageFormat& format) {
    size_t bytes = 0;
    for (int32_t plane = 0; plane < PlaneCount(format.layout); ++plane) {
        bytes += PlaneRowBytes(format, plane) * static_cast<size_t>(PlaneRows(format, plane));
    }
    return bytes;
}

// Only computes pointers into the caller's block, which must hold PackedImageBytes(format). Planes
// the layout lacks stay null with stride 0.
ImageOut PackedImageOut(const ImageFormat& format, uint8_t* data) {
    ImageOut image{{nullptr, nullptr, nullptr}, {0, 0, 0}};
    size_t offset = 0;
    const int32_t planes = PlaneCount(format.layout);
    for (int32_t plane = 0; plane < planes && plane < 3; ++plane) {
        const size_t rowBytes = PlaneRowBytes(format, plane);
        image.planes[plane] = data + offset;
        image.strides[plane] = static_cast<ptrdiff_t>(rowBytes);
        offset += rowBytes * static_cast<size_t>(PlaneRows(format, plane));
    }
    return image;
}

ImageIn PackedImageIn(const ImageFormat& format, const uint8_t* data) {
    // The same offsets; the input is only ever read.
    const ImageOut out = PackedImageOut(format, const_cast<uint8_t*>(data));
    return ImageIn{{out.planes[0], out.planes[1], out.planes[2]}, {out.strides[0], out.strides[1], out.strides[2]}};
}

}  // namespace morvinta::kit
