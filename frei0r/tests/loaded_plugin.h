// The built morvinta.so, loaded as a host loads it, and the helpers the
// plug-in tests share: a test picture and one-call filtering.
#ifndef MORVINTA_FREI0R_TESTS_LOADED_PLUGIN_H
#define MORVINTA_FREI0R_TESTS_LOADED_PLUGIN_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <frei0r.h>
}

#include <gtest/gtest.h>

namespace morvinta::frei0r::test {

struct Plugin {
    void* library = nullptr;
    int (*init)() = nullptr;
    void (*deinit)() = nullptr;
    void (*getPluginInfo)(f0r_plugin_info_t*) = nullptr;
    void (*getParamInfo)(f0r_param_info_t*, int) = nullptr;
    f0r_instance_t (*construct)(unsigned, unsigned) = nullptr;
    void (*destruct)(f0r_instance_t) = nullptr;
    void (*setParamValue)(f0r_instance_t, f0r_param_t, int) = nullptr;
    void (*getParamValue)(f0r_instance_t, f0r_param_t, int) = nullptr;
    void (*update)(f0r_instance_t, double, const uint32_t*, uint32_t*) = nullptr;
    void (*update2)(f0r_instance_t, double, const uint32_t*, const uint32_t*, const uint32_t*, uint32_t*) = nullptr;
};

// The plug-in, loaded once for the whole test program; a missing entry point
// fails the test that asks.
const Plugin& LoadedPlugin();

// Parameter indices, in the plug-in's order.
enum Parameter : int {
    ThresholdAParam = 0,
    ThresholdBParam,
    AngleMaskParam,
    StrengthParam,
    PassesParam,
    ShowEdgesParam,
    LinkThresholdsParam,
};

using Settings = std::vector<std::pair<int, double>>;
using Picture = std::vector<uint32_t>;

// Packed RGBA pixels with edges at many angles, gradients of several
// contrasts and alpha varying from pixel to pixel; the same for the same size.
Picture TestPicture(uint32_t width, uint32_t height);

void SetAll(f0r_instance_t instance, const Settings& settings);
double GetParam(f0r_instance_t instance, int index);

// One frame through one instance of its own, made with `settings`.
Picture FilterOnce(uint32_t width, uint32_t height, const Settings& settings, const Picture& in);

// Equal pictures, or the first pixel that differs.
testing::AssertionResult SamePicture(const Picture& actual, const Picture& expected);

// Runs `update` into a fresh output and returns it.
Picture Update(f0r_instance_t instance, const Picture& in);

}  // namespace morvinta::frei0r::test

#endif  // MORVINTA_FREI0R_TESTS_LOADED_PLUGIN_H
