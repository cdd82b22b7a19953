// libFuzzer target: the YUV conversions of a picture whose format, size,
// row padding and seeded samples the fuzzer chooses, at every vector kernel
// of every level the CPU has, both directions, must give the scalar
// kernels' bytes and leave every canary. A mismatch prints the case and its
// first differing sample and traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "conversion_comparison.h"
#include "convert_levels.h"
#include "morvinta/kernel_levels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace conversion_comparison;
    auto byte = [&](size_t i) { return i < size ? uint32_t{data[i]} : 0u; };
    static const std::vector<Format> formats = AllYuvFormats();
    const size_t which = byte(0) % formats.size();
    const Case c{formats[which], static_cast<int32_t>(1 + (byte(1) | (byte(2) << 8)) % 300),
                 static_cast<int32_t>(1 + byte(3) % 6), byte(4) | (byte(5) << 8) | (byte(6) << 16) | (byte(7) << 24)};
    // A format's tables take longer to build than a case to run: one converter each, kept.
    static std::vector<std::unique_ptr<Converter>> converters(formats.size());
    if (converters[which] == nullptr) {
        converters[which] = std::make_unique<Converter>();
        if (InitConverter(*converters[which], ImageFormatOf(c.format, 2, 2)) != ConverterStatus::Ready) __builtin_trap();
    }
    Converter& converter = *converters[which];
    const uint32_t features = morvinta::engine::QueryCpuFeatures();
    for (const morvinta::engine::KernelLevel& level : morvinta::engine::KernelLevels()) {
        if (!morvinta::engine::LevelRunsOn(level, features)) continue;
        const std::string mismatch =
            RunCase(converter, c, level.name, morvinta::kit::EveryConversionKernelAt(level));
        if (!mismatch.empty()) {
            std::fprintf(stderr, "conversion mismatch: %s\n", mismatch.c_str());
            __builtin_trap();
        }
    }
    return 0;
}
