// libFuzzer target: frames and settings chosen by the fuzzer, run through the
// kernels of every level the CPU has, called directly over row ranges the
// fuzzer cuts, must come out as the 64-bit model (for the scalar kernels) or
// the scalar kernels (for every other level) leave them. A mismatch prints
// the case and its first differing pixel and traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel_comparison.h"

namespace {

// Reads the fuzzer's bytes in order, as zeros once they run out.
struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint32_t Byte() { return at < size ? data[at++] : 0u; }
    uint32_t Word() { return Byte() | (Byte() << 8); }
};

KernelCase CaseFrom(ByteReader& in) {
    KernelCase c;
    c.width = static_cast<int32_t>(1 + in.Byte() % 80);
    c.height = static_cast<int32_t>(1 + in.Byte() % 12);
    c.stride = c.width + static_cast<int32_t>(in.Byte() % 8);
    c.settings.thresholdA = static_cast<int32_t>(in.Word() % 257);
    c.settings.thresholdB = static_cast<int32_t>(in.Word() % 257);
    c.settings.angleMask = static_cast<int32_t>(in.Byte() % 46);
    c.settings.strength = static_cast<int32_t>(in.Word() % 257);
    c.settings.passCount = static_cast<int32_t>(1 + in.Byte() % 3);
    const uint32_t flags = in.Byte();
    c.settings.showEdges = (flags & 1u) != 0;
    c.threads = static_cast<int32_t>(1 + (flags >> 1) % 6);  // row ranges the kernel is called on
    c.input.resize(static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
    for (YcPixel& p : c.input) {
        p.y = static_cast<int16_t>(in.Word());
        p.cb = static_cast<int16_t>(in.Word());
        p.cr = static_cast<int16_t>(in.Word());
    }
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in{data, size};
    const KernelCase c = CaseFrom(in);
    const uint32_t features = morvinta::engine::QueryCpuFeatures();
    for (const morvinta::engine::KernelLevel& level : morvinta::engine::KernelLevels()) {
        if (!morvinta::engine::LevelRunsOn(level, features)) continue;
        const std::string mismatch = CompareKernels(c, level);
        if (!mismatch.empty()) {
            std::fprintf(stderr, "kernel mismatch: %s\n", mismatch.c_str());
            __builtin_trap();
        }
    }
    return 0;
}
