// Every level's YUV conversion kernels against the scalar ones: each
// layout, depth and range, every width up to well past two vectors of the
// widest level and a few large ones, odd strides, and planes of seeded
// samples with the extremes (and, for two-byte samples, values above the
// depth's range). Both directions, through the converter as hosts call it,
// byte for byte, with canaries around every row.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "conversion_comparison.h"
#include "convert_levels.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/convert_kernels.h"

namespace {

using namespace morvinta::kit;
using namespace conversion_comparison;

// The registry's levels this CPU runs, but for the scalar one.
std::vector<const morvinta::engine::KernelLevel*> VectorLevelsOfThisCpu() {
    std::vector<const morvinta::engine::KernelLevel*> levels;
    const uint32_t features = morvinta::engine::QueryCpuFeatures();
    for (const morvinta::engine::KernelLevel& level : morvinta::engine::KernelLevels()) {
        if (level.id != morvinta::engine::LevelId::Scalar && morvinta::engine::LevelRunsOn(level, features)) {
            levels.push_back(&level);
        }
    }
    return levels;
}

// Every format at every width against the scalar kernels; the number of
// faults so far, stopping at ten.
int32_t CompareWithScalar(const std::string& name, const ConversionKernels& kernels, uint32_t& seed,
                          int32_t failures) {
    std::vector<int32_t> widths;
    for (int32_t w = 1; w <= 80; ++w) widths.push_back(w);
    for (int32_t w : {255, 1919, 1920}) widths.push_back(w);
    for (const Format& format : AllYuvFormats()) {
        Converter converter;
        if (InitConverter(converter, ImageFormatOf(format, 2, 2)) != ConverterStatus::Ready) {
            ADD_FAILURE() << "no converter for " << LayoutName(format.layout) << ", " << format.bitDepth << " bits";
            return failures + 1;
        }
        for (int32_t width : widths) {
            // Heights 1 to 4 take turns, so that 4:2:0 ends on a lone row as often as on a pair.
            const Case c{format, width, 1 + (width + format.bitDepth) % 4, seed++};
            const std::string fault = RunCase(converter, c, name.c_str(), kernels);
            if (fault.empty()) continue;
            ADD_FAILURE() << fault;
            if (++failures >= 10) return failures;
        }
    }
    return failures;
}

TEST(ConversionLevels, MatchTheScalarKernelsByteForByte) {
    const std::vector<const morvinta::engine::KernelLevel*> levels = VectorLevelsOfThisCpu();
    if (levels.empty()) GTEST_SKIP() << "this CPU has no vector level";
    int32_t failures = 0;
    uint32_t seed = 1;
    for (const morvinta::engine::KernelLevel* level : levels) {
        // The level as hosts get it, and every vector kernel it has, used or not.
        const std::string name = level->name;
        failures = CompareWithScalar(name, ConversionKernelsAt(*level), seed, failures);
        failures = CompareWithScalar(name + " (every kernel)", EveryConversionKernelAt(*level), seed, failures);
        if (failures >= 10) return;
    }
}

// The vector kernels compute 8-bit samples' values and every depth's way
// back to luma from closed forms; a form that is not exact would send them
// quietly back to the scalar kernels.
TEST(ConversionLevels, TheClosedFormsAreExactForEveryDepth) {
    for (const Format& f : AllYuvFormats()) {
        if (f.layout != Layout::Yuv420) continue;
        Converter converter;
        ASSERT_EQ(InitConverter(converter, ImageFormatOf(f, 16, 2)), ConverterStatus::Ready);
        const YuvTables& t = converter.tables;
        SCOPED_TRACE(testing::Message() << f.bitDepth << " bits, " << (f.fullRange ? "full" : "limited"));
        EXPECT_TRUE(t.lumaBackForm.exact);
        if (f.bitDepth == 8) {
            EXPECT_TRUE(t.lumaForm.exact);
            EXPECT_TRUE(t.chromaForm.exact);
        }
    }
}

}  // namespace
