// Pictures as hosts hand them over: a layout, a size, a depth, and up to
// three planes, each with a stride of its own in bytes. (A host's alpha
// plane beside Y, Cb and Cr never reaches the filter: it passes through.)
#ifndef MORVINTA_KIT_IMAGE_H
#define MORVINTA_KIT_IMAGE_H

#include <cstddef>
#include <cstdint>

namespace morvinta::kit {

enum class Layout : int32_t {
    // Interleaved, one plane, channels in this order per pixel.
    Gray = 0,
    GrayAlpha = 1,
    Rgb = 2,
    Rgba = 3,
    // Planar Y, Cb, Cr (three planes; Mono has Y only).
    Mono = 4,
    Yuv420 = 5,
    Yuv422 = 6,
    Yuv444 = 7,
    // Semi-planar: a Y plane and one plane of Cb, Cr pairs.
    Nv12 = 8,  // chroma halved both ways
    Nv16 = 9,  // chroma halved across only
    // Interleaved B, G, R and a fourth sample that passes through untouched:
    // alpha, or a byte the host does not use.
    Bgra = 10,
    Bgrx = 11,
    // Packed 4:2:2: one plane, two pixels in four samples, chroma halved
    // across. Of an odd width, the last pair's second luma passes through.
    Yuy2 = 12,  // Y0 Cb Y1 Cr
    Uyvy = 13,  // Cb Y0 Cr Y1
    Yvyu = 14,  // Y0 Cr Y1 Cb
};
constexpr int32_t kLayoutCount = 15;

struct ImageFormat {
    Layout layout;
    int32_t width;
    int32_t height;
    // Significant bits per sample, values held in the low bits: 1 to 16 for
    // the interleaved layouts, 8 to 16 for the others.
    int32_t bitDepth;
    // Bytes per stored sample: 1 (bitDepth 8 or less) or 2, native byte order.
    int32_t sampleBytes;
    // YUV only: full-range samples (0 to 2^n - 1) rather than limited
    // (16 to 235 and 16 to 240, scaled by 2^(n - 8)).
    bool fullRange;
    // YUV only: bits the value sits above bit 0 of its stored sample, as 10-bit
    // values in the high bits of 16-bit words (6); the bits below are read as
    // nothing and written as 0 where a sample is rewritten.
    int32_t sampleShift = 0;
    // Gray, gray + alpha, RGB and RGBA only: 32-bit floats in native byte
    // order (sampleBytes 4, bitDepth 32), 0 black and 1 white; values beyond
    // are taken as they are, and a pixel the filter leaves alone comes back
    // bit for bit.
    bool floatSamples = false;
};

// Plane pointers and their strides in bytes from one row to the next. An
// input picture is only read.
struct ImageIn {
    const uint8_t* planes[3];
    ptrdiff_t strides[3];
};

struct ImageOut {
    uint8_t* planes[3];
    ptrdiff_t strides[3];
};

// The RGB and gray layouts, one plane of whole pixels (Bgra and Bgrx among
// them); every other layout is YUV.
bool IsInterleaved(Layout layout);
bool IsSemiPlanar(Layout layout);
bool IsPacked422(Layout layout);
// Bgra and Bgrx: blue first.
bool IsBlueFirst(Layout layout);
// Interleaved: samples per pixel (1 to 4). Otherwise 0.
int32_t ChannelsOf(Layout layout);
// Planes the layout uses: 1, 2 or 3.
int32_t PlaneCount(Layout layout);
// log2 of the chroma subsampling; 0 for layouts without chroma planes.
int32_t ChromaShiftX(Layout layout);
int32_t ChromaShiftY(Layout layout);
// Rows of plane `plane` and bytes in each of them.
int32_t PlaneRows(const ImageFormat& format, int32_t plane);
size_t PlaneRowBytes(const ImageFormat& format, int32_t plane);

// Null when the kit can convert pictures of this format, else what is wrong
// with it, in words for a user.
const char* FormatProblem(const ImageFormat& format);

// Planes packed one after the other in `data`, each row right after the one
// before, as a YUV4MPEG2 frame or a tightly packed buffer lies.
ImageIn PackedImageIn(const ImageFormat& format, const uint8_t* data);
ImageOut PackedImageOut(const ImageFormat& format, uint8_t* data);
// Bytes of such a packed picture.
size_t PackedImageBytes(const ImageFormat& format);

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_IMAGE_H
