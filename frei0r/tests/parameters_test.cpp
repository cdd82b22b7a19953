// From the hosts' 0-to-1 values to the filter's integer settings and back.
#include "parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "loaded_plugin.h"

namespace morvinta::frei0r {
namespace {

// Checks the mapping between 0-to-1 parameters and integer settings on two levels. The first tests
// call the conversion functions directly, with no instance involved. The last goes through the
// loaded plug-in, writing a value and reading back its rounded, clamped equivalent from one
// instance shared by its cases.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(ParameterMapping, SliderValuesRoundHalvesAwayFromZeroAndClamp) {
    struct Case {
        double value;
        int32_t minimum, maximum, fallback;
        int32_t expected;
    };
    // A value maps to minimum + value * (maximum - minimum), so 0.5 over 1 to 8 is 4.5. The 2.5
    // and 4.5 cases tell rounding away from zero, 3 and 5, from rounding halves to even, 2 and 4.
    // Infinities end at the range's limits, while NaN has no nearer limit and takes the fallback.
    const Case cases[] = {
        {0.0, 0, 256, 96, 0},
        {1.0, 0, 256, 96, 256},
        {0.375, 0, 256, 96, 96},
        {8.0 / 45, 0, 45, 8, 8},
        {0.0, 1, 8, 1, 1},
        {1.0, 1, 8, 1, 8},
        {0.5, 1, 8, 1, 5},            // 4.5: the half goes up
        {0.5 / 7, 1, 8, 1, 2},        // 1.5
        {0.4999 / 7, 1, 8, 1, 1},     // just under a half
        {2.5 / 256, 0, 256, 96, 3},   // 2.5
        {-0.5, 0, 256, 96, 0},        // clamped, as ffmpeg passes anything typed
        {1.5, 1, 8, 1, 8},
        {-kInfinity, 0, 45, 8, 0},
        {kInfinity, 0, 45, 8, 45},
        {kNaN, 0, 256, 96, 96},       // NaN gives the default
        {-kNaN, 1, 8, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SliderFromParam(c.value, c.minimum, c.maximum, c.fallback), c.expected)
            << c.value << " over " << c.minimum << " to " << c.maximum;
    }
}

TEST(ParameterMapping, EverySliderValueComesBackFromItsParameter) {
    ParameterInfo info{};
    for (int slider = 0; DescribeParameter(slider, info); ++slider) {
        if (info.isBool) continue;
        const int32_t minimum = info.minimum, maximum = info.maximum;
        for (int32_t value = minimum; value <= maximum; ++value) {
            const double param = ParamFromSlider(value, minimum, maximum);
            EXPECT_GE(param, 0.0);
            EXPECT_LE(param, 1.0);
            // The fallback of -1 lies below the sliders' ranges, so a conversion that wrongly fell
            // back could not pass for a correct round trip.
            EXPECT_EQ(SliderFromParam(param, minimum, maximum, -1), value) << "slider " << slider;
        }
    }
}

// The first four calls pass a fallback opposite to the expected result, so returning it by mistake
// would show; NaN is tried with both fallbacks.
TEST(ParameterMapping, SwitchesTurnOnFromOneHalf) {
    EXPECT_EQ(SwitchFromParam(0.0, 1), 0);
    EXPECT_EQ(SwitchFromParam(0.49, 1), 0);
    EXPECT_EQ(SwitchFromParam(0.5, 0), 1);
    EXPECT_EQ(SwitchFromParam(1.0, 0), 1);
    EXPECT_EQ(SwitchFromParam(kNaN, 1), 1);
    EXPECT_EQ(SwitchFromParam(kNaN, 0), 0);
}

TEST(ParameterValues, NewInstanceReportsTheDefaultsAndStoredValuesComeBackMapped) {
    using namespace test;
    const Plugin& plugin = LoadedPlugin();
    f0r_instance_t instance = plugin.construct(640, 480);
    ASSERT_NE(instance, nullptr);
    // What GStreamer shows as each property's default.
    const double defaults[7] = {0.375, 0.375, 8.0 / 45, 0.5, 0.0, 0.0, 1.0};
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(GetParam(instance, i), defaults[i]) << "parameter " << i;

    struct Case {
        int index;
        double given, reported;
    };
    // The order matters for NaN: strength stands at 1.0 and the link at 0.0 just before, so
    // reading 0.5 and 1.0 proves a return to the default and not a kept value. Passes given 0.5
    // become 5, reported as (5 - 1) / 7.
    const Case cases[] = {
        {StrengthParam, 0.3, 77.0 / 256},  // 76.8 rounds to 77
        {StrengthParam, -0.5, 0.0},
        {StrengthParam, 1.5, 1.0},
        {StrengthParam, kNaN, 0.5},
        {PassesParam, 0.5, 4.0 / 7},       // 4.5 rounds to 5
        {AngleMaskParam, kNaN, 8.0 / 45},
        {ShowEdgesParam, 1.0, 1.0},
        {ShowEdgesParam, 0.2, 0.0},
        {LinkThresholdsParam, 0.0, 0.0},
        {LinkThresholdsParam, kNaN, 1.0},
    };
    // No frame is filtered here, so a value must read back mapped straight after it is set.
    for (const Case& c : cases) {
        SetAll(instance, {{c.index, c.given}});
        EXPECT_DOUBLE_EQ(GetParam(instance, c.index), c.reported) << "parameter " << c.index << " given " << c.given;
    }
    // Indices the plug-in does not have are ignored.
    SetAll(instance, {{-1, 0.0}, {7, 0.0}});
    plugin.destruct(instance);
}

}  // namespace
}  // namespace morvinta::frei0r
