/*
 * Checks how a caller's planes lie in memory and carries the alpha plane from input to output.
 * KeepAlphaApart has to run before the other planes are written and may redirect the input to a
 * spare copy; PassAlphaThrough then copies from wherever the record points.
 */
#include "planes.h"

#include <cstring>
#include <new>

namespace morvinta::capi {

bool StrideIsSound(ptrdiff_t stride, int32_t rows, size_t rowBytes) {
    // A single row is never stepped from, so its stride does not matter.
    if (rows <= 1) return true;
    // Negated as an unsigned number, because the lowest ptrdiff_t has no positive counterpart. A
    // stride of -100 gives a span of 100.
    const size_t span = stride < 0 ? size_t{0} - static_cast<size_t>(stride) : static_cast<size_t>(stride);
    if (span < rowBytes) return false;
    // The test span * (rows - 1) + rowBytes <= PTRDIFF_MAX, rearranged as a division so that it
    // cannot overflow.
    return span <= (static_cast<size_t>(PTRDIFF_MAX) - rowBytes) / static_cast<size_t>(rows - 1);
}

bool KeepAlphaApart(AlphaPlane& alpha, const Extent* written, int32_t count, AlphaCopy& copy) {
    if (alpha.in == alpha.out && alpha.inStride == alpha.outStride) return true;
    const Extent read = ExtentOf(alpha.in, alpha.inStride, alpha.rows, alpha.rowBytes);
    bool apart = !Overlap(read, ExtentOf(alpha.out, alpha.outStride, alpha.rows, alpha.rowBytes));
    for (int32_t i = 0; i < count && apart; ++i) apart = !Overlap(read, written[i]);
    if (apart) return true;
    const size_t bytes = alpha.rowBytes * static_cast<size_t>(alpha.rows);
    // The buffer only grows, so a filter that runs pictures of one size allocates once.
    if (copy.spareBytes < bytes) {
        copy.spare.reset(new (std::nothrow) uint8_t[bytes]);
        copy.spareBytes = copy.spare ? bytes : 0;
        if (!copy.spare) return false;
    }
    for (int32_t row = 0; row < alpha.rows; ++row) {
        std::memcpy(copy.spare.get() + alpha.rowBytes * static_cast<size_t>(row), alpha.in + alpha.inStride * row,
                    alpha.rowBytes);
    }
    // The copy is packed, so the stride becomes the row's bytes even if the source rows had gaps
    // or ran upwards.
    alpha.in = copy.spare.get();
    alpha.inStride = static_cast<ptrdiff_t>(alpha.rowBytes);
    return true;
}

void PassAlphaThrough(const AlphaPlane& alpha) {
    if (alpha.in == alpha.out && alpha.inStride == alpha.outStride) return;
    for (int32_t row = 0; row < alpha.rows; ++row) {
        std::memcpy(alpha.out + alpha.outStride * row, alpha.in + alpha.inStride * row, alpha.rowBytes);
    }
}

}  // namespace morvinta::capi
