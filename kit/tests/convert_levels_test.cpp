// Every level's YUV conversion kernels against the scalar ones: each
// layout, depth and range, every width up to well past two vectors of the
// widest level and a few large ones, odd strides, and planes of seeded
// samples with the extremes (and, for two-byte samples, values above the
// depth's range). Both directions, through the converter as hosts call it,
// byte for byte, with canaries around every row.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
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

// One converter per format: its tables depend on the depth and range alone.
struct FormatConverters {
    std::vector<Format> formats = AllYuvFormats();
    std::vector<std::unique_ptr<Converter>> converters;

    bool Build() {
        for (const Format& format : formats) {
            converters.push_back(std::make_unique<Converter>());
            if (InitConverter(*converters.back(), ImageFormatOf(format, 2, 2)) != ConverterStatus::Ready) {
                ADD_FAILURE() << "no converter for " << LayoutName(format.layout) << ", " << format.bitDepth << " bits";
                return false;
            }
        }
        return true;
    }
};

// Every format at every width against the scalar kernels; the number of
// faults so far, stopping at ten.
int32_t CompareWithScalar(FormatConverters& all, const std::string& name, const ConversionKernels& kernels,
                          uint32_t& seed, int32_t failures) {
    std::vector<int32_t> widths;
    for (int32_t w = 1; w <= 80; ++w) widths.push_back(w);
    for (int32_t w : {255, 1919, 1920}) widths.push_back(w);
    for (size_t f = 0; f < all.formats.size(); ++f) {
        const Format& format = all.formats[f];
        for (int32_t width : widths) {
            // Heights 1 to 4 take turns, so that 4:2:0 ends on a lone row as often as on a pair.
            const Case c{format, width, 1 + (width + format.bitDepth) % 4, seed++};
            const std::string fault = RunCase(*all.converters[f], c, name.c_str(), kernels);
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
    FormatConverters all;
    ASSERT_TRUE(all.Build());
    int32_t failures = 0;
    uint32_t seed = 1;
    for (const morvinta::engine::KernelLevel* level : levels) {
        // Every vector kernel of the level, used or not; the table hosts get
        // is made of these and scalar ones (the next test).
        failures = CompareWithScalar(all, level->name, EveryConversionKernelAt(*level), seed, failures);
        if (failures >= 10) return;
    }
}

// Each entry of the table hosts get is the scalar kernel or the level's
// vector kernel for that very entry.
TEST(ConversionLevels, HostsGetTheScalarOrTheTestedKernelOfEachEntry) {
    constexpr size_t kEntries = sizeof(ConversionKernels) / sizeof(void (*)());
    static_assert(sizeof(ConversionKernels) % sizeof(void (*)()) == 0, "the table holds function pointers only");
    auto entries = [](const ConversionKernels& k) {
        std::vector<void (*)()> out(kEntries);
        std::memcpy(out.data(), &k, sizeof k);
        return out;
    };
    const std::vector<void (*)()> scalar = entries(ScalarConversionKernels());
    for (const morvinta::engine::KernelLevel& level : morvinta::engine::KernelLevels()) {
        const std::vector<void (*)()> used = entries(ConversionKernelsAt(level));
        const std::vector<void (*)()> every = entries(EveryConversionKernelAt(level));
        int32_t vector = 0;
        for (size_t i = 0; i < kEntries; ++i) {
            EXPECT_TRUE(used[i] == scalar[i] || used[i] == every[i]) << level.name << ", entry " << i;
            vector += used[i] != scalar[i] ? 1 : 0;
        }
        // The x86 levels speed up the 8-bit YUV conversions at least.
        if (level.id != morvinta::engine::LevelId::Scalar) {
            EXPECT_GT(vector, 0) << level.name;
        }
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
