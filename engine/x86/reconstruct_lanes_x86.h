// The reconstruction's mask rows on x86 vectors: each row split once into
// planes of Y, Cb and Cr, then the colour distance of 8 (SSE2) or 16 (AVX2)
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

// A row's pixels' words as three planes.
struct Planes {
    int16_t* y;
    int16_t* cb;
    int16_t* cr;
};

// The words of pixels from x on as planes, one pixel at a time: what a
// level's vector split leaves over, or all of a row where it has none.
inline void SplitPlanes(const YcPixel* row, int32_t x, int32_t width, const Planes& to) {
    for (; x < width; ++x) {
        to.y[x] = row[x].y;
        to.cb[x] = row[x].cb;
        to.cr[x] = row[x].cr;
    }
}

// Pairs (c, -c) in every 32-bit lane, for a multiply-add against (a, b).
constexpr int32_t PairOf(int32_t c) {
    return static_cast<int32_t>((static_cast<uint32_t>(-c) << 16) | (static_cast<uint32_t>(c) & 0xFFFFu));
}

// Whether the pixels at `a` and at `b` of the planes are at least the
// threshold apart (`limit` is the threshold - 1), for L::kPixels pixels:
// words of all ones where they are.
template <typename L>
typename L::V DifferLanes(const Planes& a, const Planes& b, int32_t at, int32_t bt, typename L::V limit) {
    using V = typename L::V;
    const V yA = L::Load(a.y + at), yB = L::Load(b.y + bt), cbA = L::Load(a.cb + at), cbB = L::Load(b.cb + bt);
    const V crA = L::Load(a.cr + at), crB = L::Load(b.cr + bt);
    auto half = [&](V ys, V cbs, V crs) {
        const V dy = L::MulAdd(ys, L::Set32(PairOf(1)));
        const V pr = L::MulAdd(crs, L::Set32(PairOf(1436)));
        const V pg = L::Add(L::MulAdd(cbs, L::Set32(PairOf(352))), L::MulAdd(crs, L::Set32(PairOf(731))));
        const V pb = L::MulAdd(cbs, L::Set32(PairOf(1815)));
        const V r = L::Abs(L::Add(dy, L::Shift10(pr)));
        const V g = L::Abs(L::Sub(dy, L::Shift10(pg)));
        const V bl = L::Abs(L::Add(dy, L::Shift10(pb)));
        return L::Greater(L::Max(L::Max(r, g), bl), limit);
    };
    const V low = half(L::UnpackLo(yA, yB), L::UnpackLo(cbA, cbB), L::UnpackLo(crA, crB));
    const V high = half(L::UnpackHi(yA, yB), L::UnpackHi(cbA, cbB), L::UnpackHi(crA, crB));
    return L::Pack32(low, high);
}

// Whether every pixel at `a` is nearer the one at `b` than the threshold by
// the bound that the scalar test (Differ) tries first, |dY| + 2 |dCb| +
// 2 |dCr| + 1, in unsigned words that saturate: most neighbours in a picture
// are, and they need none of the products. `bound` is the threshold - 1, in
// every word; the bound is only tried for thresholds of 1 to 65536.
template <typename L>
bool NearLanes(const Planes& a, const Planes& b, int32_t at, int32_t bt, typename L::V bound) {
    using V = typename L::V;
    const V dy = L::AbsDiff16(L::Load(a.y + at), L::Load(b.y + bt));
    const V dcb = L::AbsDiff16(L::Load(a.cb + at), L::Load(b.cb + bt));
    const V dcr = L::AbsDiff16(L::Load(a.cr + at), L::Load(b.cr + bt));
    const V chroma = L::AddSat16(dcb, dcr);
    const V sum = L::AddSat16(L::AddSat16(dy, L::AddSat16(chroma, chroma)), L::Set16(1));
    return L::AllZero(L::SubSat16(sum, bound));
}

// The mask's rows over a vector type `L` (a struct of the instruction set's
// operations, its width and its split of pixels into planes). Each row is
// split into planes once, and serves as the row below the one before.
template <typename L>
void VectorMaskRows(const YcPixel* source, int32_t stride, int32_t width, int32_t height, int32_t top, int32_t bottom,
                    int32_t threshold, uint8_t* bits, int16_t* planes) {
    Planes here{planes, planes + width, planes + 2 * width};
    Planes next{planes + 3 * width, planes + 4 * width, planes + 5 * width};
    const typename L::V limit = L::Set32(threshold - 1);
    const bool tryNear = threshold >= 1 && threshold <= 65536;
    const typename L::V bound = L::Set16(static_cast<int16_t>(static_cast<uint16_t>(tryNear ? threshold - 1 : 0)));
    const int32_t n = L::kPixels;
    const YcPixel* row = source + static_cast<ptrdiff_t>(top) * stride;
    L::Split(row, width, here);
    for (int32_t y = top; y <= bottom; ++y, row += stride) {
        uint8_t* const out = bits + static_cast<size_t>(y - top) * static_cast<size_t>(width);
        int32_t x = 0;
        for (; x + n + 1 <= width; x += n) {
            const bool near = tryNear && NearLanes<L>(here, here, x, x + 1, bound);
            L::StoreBits(out + x, near ? L::Zero() : DifferLanes<L>(here, here, x, x + 1, limit), kEdgeRight);
        }
        for (; x + 1 < width; ++x) out[x] = Differ(row[x], row[x + 1], threshold) ? kEdgeRight : 0;
        out[width - 1] = 0;
        if (y + 1 >= height) return;
        const YcPixel* const below = row + stride;
        L::Split(below, width, next);
        x = 0;
        for (; x + n <= width; x += n) {
            if (!(tryNear && NearLanes<L>(here, next, x, x, bound))) {
                L::OrBits(out + x, DifferLanes<L>(here, next, x, x, limit), kEdgeBelow);
            }
        }
        for (; x < width; ++x) {
            out[x] = static_cast<uint8_t>(out[x] | (Differ(row[x], below[x], threshold) ? kEdgeBelow : 0));
        }
        const Planes done = here;
        here = next;
        next = done;
    }
}

}  // namespace

#endif  // MORVINTA_ENGINE_RECONSTRUCT_LANES_X86_H
