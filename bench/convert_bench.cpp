// Times the YUV conversions of every kernel level on a 1080p picture, one
// thread, the way the strip processor runs them: 32-row strips to a YC
// buffer that stays in the cache, and back from it. Prints milliseconds per
// frame for each direction beside the scalar kernels'.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_picture.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/image.h"
#include "convert_levels.h"

namespace {

using namespace morvinta::kit;
using Clock = std::chrono::steady_clock;

struct FormatCase {
    const char* name;
    Layout layout;
    int32_t bitDepth;
};

const FormatCase kFormats[] = {
    {"4:2:0 8-bit", Layout::Yuv420, 8},
    {"4:2:0 10-bit", Layout::Yuv420, 10},
    {"4:4:4 16-bit", Layout::Yuv444, 16},
};

constexpr int32_t kWidth = 1920, kHeight = 1080, kStripRows = 32;

struct Timing {
    double toYcMs;
    double backMs;
};

// The best of several rounds of a few frames each, so that a busy machine
// shows its quietest moment.
Timing TimeLevel(const Converter& converter, const ConversionKernels& kernels, const ImageIn& input,
                 const ImageOut& output, std::vector<YcPixel>& strip, const std::vector<YcPixel>& filtered) {
    Timing best{1e9, 1e9};
    for (int round = 0; round < 7; ++round) {
        double toYc = 0, back = 0;
        constexpr int kFrames = 4;
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int32_t first = 0; first < kHeight; first += kStripRows) {
                const int32_t last = std::min(kHeight, first + kStripRows);
                const Clock::time_point t0 = Clock::now();
                RowsToYc(converter, kernels, input, first, last, strip.data(), kWidth);
                const Clock::time_point t1 = Clock::now();
                // The filter's result for these rows, as the strip buffer would hold it.
                std::copy(filtered.begin() + static_cast<ptrdiff_t>(first) * kWidth,
                          filtered.begin() + static_cast<ptrdiff_t>(last) * kWidth, strip.begin());
                const Clock::time_point t2 = Clock::now();
                RowsBack(converter, kernels, strip.data(), kWidth, input, output, first, last);
                const Clock::time_point t3 = Clock::now();
                toYc += std::chrono::duration<double, std::milli>(t1 - t0).count();
                back += std::chrono::duration<double, std::milli>(t3 - t2).count();
            }
        }
        best.toYcMs = std::min(best.toYcMs, toYc / kFrames);
        best.backMs = std::min(best.backMs, back / kFrames);
    }
    return best;
}

}  // namespace

int main() {
    const std::vector<YcPixel> picture = morvinta::bench::MakeBenchPicture(kWidth, kHeight, 1);
    std::printf("YUV conversions, 1080p, one thread, %d-row strips (ms per frame)\n", kStripRows);
    for (const FormatCase& f : kFormats) {
        const ImageFormat format{f.layout, kWidth, kHeight, f.bitDepth, f.bitDepth > 8 ? 2 : 1, false};
        Converter converter;
        if (InitConverter(converter, format) != ConverterStatus::Ready) {
            std::fprintf(stderr, "cannot convert %s\n", f.name);
            return 1;
        }
        std::vector<uint8_t> in(PackedImageBytes(format), 0), out(PackedImageBytes(format), 0);
        const ImageIn input = PackedImageIn(format, in.data());
        const ImageOut output = PackedImageOut(format, out.data());
        // The picture in this format, then what a filter makes of it: a
        // tenth of the pixels changed.
        RowsBack(converter, ScalarConversionKernels(), picture.data(), kWidth, input, PackedImageOut(format, in.data()),
                 0, kHeight);
        std::vector<YcPixel> filtered(picture.size());
        RowsToYc(converter, ScalarConversionKernels(), input, 0, kHeight, filtered.data(), kWidth);
        for (size_t i = 0; i < filtered.size(); i += 10) filtered[i].y = static_cast<int16_t>(filtered[i].y + 37);
        std::vector<YcPixel> strip(static_cast<size_t>(kWidth) * kStripRows);

        Timing scalar{0, 0};
        const uint32_t features = morvinta::engine::QueryCpuFeatures();
        for (const morvinta::engine::KernelLevel& level : morvinta::engine::KernelLevels()) {
            if (!morvinta::engine::LevelRunsOn(level, features)) continue;
            // The level as hosts get it, and with the kernels it leaves out for being slower.
            const ConversionKernels& used = ConversionKernelsAt(level);
            const ConversionKernels& every = EveryConversionKernelAt(level);
            const bool same = std::memcmp(&used.yuv[format.sampleBytes - 1], &every.yuv[format.sampleBytes - 1],
                                          sizeof used.yuv[0]) == 0;
            for (int pass = 0; pass < (same ? 1 : 2); ++pass) {
                const Timing t = TimeLevel(converter, pass == 0 ? used : every, input, output, strip, filtered);
                if (level.id == morvinta::engine::LevelId::Scalar) scalar = t;
                const std::string name = std::string(level.name) + (pass == 0 ? "" : " (every kernel)");
                std::printf("  %-13s %-20s to YC %6.2f ms (x%4.1f)   back %6.2f ms (x%4.1f)\n", f.name, name.c_str(),
                            t.toYcMs, scalar.toYcMs / t.toYcMs, t.backMs, scalar.backMs / t.backMs);
            }
        }
    }
    return 0;
}
