// The reconstruction's mask rows on x86 vectors: the rows split into planes
// of Y, Cb and Cr, then the colour distance of 8 (SSE2) or 16 (AVX2)
// neighbours at once in 32-bit lanes, each product taken by a multiply-add of
// the two pixels' words against (c, -c), so that it is the scalar rule's
// c x (a - b) for every 16-bit input. What the vectors do not cover is done
// by the scalar builder's test. Included by the SSE2 and AVX2 kernels only.
#ifndef MORVINTA_ENGINE_RECONSTRUCT_LANES_X86_H
#define MORVINTA_ENGINE_RECONSTRUCT_LANES_X86_H

#include <cstdint>

#include "../reconstruct/reconstruct_core.h"

// Internal linkage, as in reconstruct_core.h.
namespace {

// The pixels' words as three planes.
inline void SplitPlanes(const YcPixel* row, int32_t width, int16_t* y, int16_t* cb, int16_t* cr) {
    for (int32_t x = 0; x < width; ++x) {
        y[x] = row[x].y;
        cb[x] = row[x].cb;
        cr[x] = row[x].cr;
    }
}

// Pairs (c, -c) in every 32-bit lane, for a multiply-add against (a, b).
constexpr int32_t PairOf(int32_t c) {
    return static_cast<int32_t>((static_cast<uint32_t>(-c) << 16) | (static_cast<uint32_t>(c) & 0xFFFFu));
}

// The planes of both rows, and the builder's mask row, over a vector type
// `L` (a struct of the instruction set's operations and its width).
template <typename L>
void VectorMaskRow(const YcPixel* row, const YcPixel* below, int32_t width, int32_t threshold, uint8_t* out,
                   int16_t* planes) {
    using V = typename L::V;
    int16_t* const y0 = planes;
    int16_t* const cb0 = planes + width;
    int16_t* const cr0 = planes + 2 * width;
    int16_t* const y1 = planes + 3 * width;
    int16_t* const cb1 = planes + 4 * width;
    int16_t* const cr1 = planes + 5 * width;
    SplitPlanes(row, width, y0, cb0, cr0);
    const V limit = L::Set32(threshold - 1);
    // True where the distance of the pixels at a and b is at least the threshold.
    auto differ = [&](const int16_t* ay, const int16_t* acb, const int16_t* acr, const int16_t* by,
                      const int16_t* bcb, const int16_t* bcr) {
        const V yA = L::Load(ay), yB = L::Load(by), cbA = L::Load(acb), cbB = L::Load(bcb);
        const V crA = L::Load(acr), crB = L::Load(bcr);
        auto half = [&](V ys, V cbs, V crs) {
            const V dy = L::MulAdd(ys, L::Set32(PairOf(1)));
            const V pr = L::MulAdd(crs, L::Set32(PairOf(1436)));
            const V pg = L::Add(L::MulAdd(cbs, L::Set32(PairOf(352))), L::MulAdd(crs, L::Set32(PairOf(731))));
            const V pb = L::MulAdd(cbs, L::Set32(PairOf(1815)));
            const V r = L::Abs(L::Add(dy, L::Shift10(pr)));
            const V g = L::Abs(L::Sub(dy, L::Shift10(pg)));
            const V b = L::Abs(L::Add(dy, L::Shift10(pb)));
            return L::Greater(L::Max(L::Max(r, g), b), limit);
        };
        const V low = half(L::UnpackLo(yA, yB), L::UnpackLo(cbA, cbB), L::UnpackLo(crA, crB));
        const V high = half(L::UnpackHi(yA, yB), L::UnpackHi(cbA, cbB), L::UnpackHi(crA, crB));
        return L::Pack32(low, high);
    };
    const int32_t n = L::kPixels;
    int32_t x = 0;
    for (; x + n + 1 <= width; x += n) {
        L::StoreBits(out + x, differ(y0 + x, cb0 + x, cr0 + x, y0 + x + 1, cb0 + x + 1, cr0 + x + 1), kEdgeRight);
    }
    for (; x + 1 < width; ++x) out[x] = Differ(row[x], row[x + 1], threshold) ? kEdgeRight : 0;
    out[width - 1] = 0;
    if (below == nullptr) return;
    SplitPlanes(below, width, y1, cb1, cr1);
    x = 0;
    for (; x + n <= width; x += n) {
        L::OrBits(out + x, differ(y0 + x, cb0 + x, cr0 + x, y1 + x, cb1 + x, cr1 + x), kEdgeBelow);
    }
    for (; x < width; ++x) out[x] = static_cast<uint8_t>(out[x] | (Differ(row[x], below[x], threshold) ? kEdgeBelow : 0));
}

}  // namespace

#endif  // MORVINTA_ENGINE_RECONSTRUCT_LANES_X86_H
