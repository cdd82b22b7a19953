// Runs the kernels of one level directly on a kernel case, with no host and
// no band workers, and says how the result parts from what it should be: the
// scalar kernels from the 64-bit model, every other level from the scalar
// kernels. Free of any test framework, for the tests and the fuzzer alike.
#ifndef MORVINTA_TESTS_KERNEL_COMPARISON_H
#define MORVINTA_TESTS_KERNEL_COMPARISON_H

#include <cstdint>
#include <string>
#include <vector>

#include "guarded_image.h"
#include "kernel_cases.h"
#include "morvinta/kernel_levels.h"
#include "reference_filter.h"

// What a destination holds where no kernel wrote: the frame's top and bottom
// rows, and every row of a frame without interior rows.
constexpr YcPixel kUnwritten{0x1234, -0x0567, 0x0ABC};

inline morvinta::engine::PassParams PassParamsFor(const Settings& s) {
    return morvinta::engine::DerivePassParams(s.thresholdA, s.thresholdB, s.angleMask, s.strength);
}

inline morvinta::engine::RowsKernel KernelFor(const morvinta::engine::KernelLevel& level, const Settings& s) {
    return s.showEdges ? level.previewRows : level.smoothRows;
}

// The case's interior rows through `kernel`, cut into `pieces` consecutive
// row ranges, one call each, as bands would be (some ranges are empty when
// there are more pieces than rows). `fault` says what went wrong besides the
// output.
inline std::vector<YcPixel> RunRowsKernel(const KernelCase& c, morvinta::engine::RowsKernel kernel, int32_t pieces,
                                          std::string& fault) {
    GuardedImage source(c.width, c.height, c.stride);
    GuardedImage destination(c.width, c.height, c.stride);
    source.Fill(c.input);
    destination.Fill(std::vector<YcPixel>(c.input.size(), kUnwritten));
    const morvinta::engine::PassParams params = PassParamsFor(c.settings);
    const int64_t interior = c.height > 2 ? c.height - 2 : 0;
    if (pieces < 1) pieces = 1;
    for (int32_t i = 0; i < pieces; ++i) {
        const int32_t first = static_cast<int32_t>(1 + i * interior / pieces);
        const int32_t last = static_cast<int32_t>((i + 1) * interior / pieces);
        kernel(source.pixels(), destination.pixels(), c.stride, c.width, first, last, params);
    }
    if (!source.CanariesIntact() || !destination.CanariesIntact()) fault = "wrote outside the frame";
    const std::vector<YcPixel> after = source.Dense();
    for (size_t i = 0; i < after.size(); ++i) {
        if (!SamePixel(after[i], c.input[i])) fault = "wrote into its source";
    }
    return destination.Dense();
}

// The 64-bit model's result of one run in the interior rows, kUnwritten in
// the others.
inline std::vector<YcPixel> ModelRows(const KernelCase& c) {
    std::vector<YcPixel> rows = ReferenceRun(c.input, c.width, c.height, c.settings, c.settings.showEdges);
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t y = i / static_cast<size_t>(c.width);
        if (y == 0 || y + 1 >= static_cast<size_t>(c.height)) rows[i] = kUnwritten;
    }
    return rows;
}

// "" when `level`'s kernel, called in the case's pieces, gives what it should;
// else the case and the first differing pixel.
inline std::string CompareKernels(const KernelCase& c, const morvinta::engine::KernelLevel& level) {
    const morvinta::engine::KernelLevel& scalar = morvinta::engine::ScalarLevel();
    std::string fault;
    const bool isScalar = level.id == scalar.id;
    const std::vector<YcPixel> want = isScalar ? ModelRows(c) : RunRowsKernel(c, KernelFor(scalar, c.settings), 1, fault);
    const std::vector<YcPixel> got = RunRowsKernel(c, KernelFor(level, c.settings), c.threads, fault);
    const std::string difference = fault.empty() ? FirstDifference(c, want, got) : fault;
    if (difference.empty()) return "";
    return std::string(level.name) + " kernel on " + DescribeKernelCase(c) + ", " +
           std::to_string(c.threads < 1 ? 1 : c.threads) + " pieces, against " +
           (isScalar ? "the model" : "scalar") + ": " + difference;
}

#endif  // MORVINTA_TESTS_KERNEL_COMPARISON_H
