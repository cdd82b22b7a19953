/*
 * Loads the built plug-in as a shared library and drives it through its exported C functions, as a
 * host does. The library is loaded once per process, and the other helpers reach it through that
 * one table of function pointers. FilterOnce runs a whole instance life: construct, set
 * parameters, update, destruct. Load and construction problems are recorded as test failures and
 * do not throw.
 */
#include "loaded_plugin.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace morvinta::frei0r::test {
namespace {

// The pointer type is deduced from the field passed in. A missing symbol leaves the field null and
// the search goes on, so one run reports every missing name.
template <typename Function>
void Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) ADD_FAILURE() << "morvinta.so does not export " << name;
}

Plugin Load() {
    Plugin plugin;
    // RTLD_NOW makes an unresolved function fail here, not at its first call in some test;
    // RTLD_LOCAL keeps the module's symbols from serving libraries loaded later.
    plugin.library = dlopen(MORVINTA_FREI0R_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (plugin.library == nullptr) {
        ADD_FAILURE() << "cannot load " << MORVINTA_FREI0R_MODULE << ": " << dlerror();
        return plugin;
    }
    Find(plugin.library, "f0r_init", plugin.init);
    Find(plugin.library, "f0r_deinit", plugin.deinit);
    Find(plugin.library, "f0r_get_plugin_info", plugin.getPluginInfo);
    Find(plugin.library, "f0r_get_param_info", plugin.getParamInfo);
    Find(plugin.library, "f0r_construct", plugin.construct);
    Find(plugin.library, "f0r_destruct", plugin.destruct);
    Find(plugin.library, "f0r_set_param_value", plugin.setParamValue);
    Find(plugin.library, "f0r_get_param_value", plugin.getParamValue);
    Find(plugin.library, "f0r_update", plugin.update);
    Find(plugin.library, "f0r_update2", plugin.update2);
    return plugin;
}

// Clamps before rounding, as the cast alone would wrap: 300 gives 255, not 44.
uint8_t Byte(double value) { return static_cast<uint8_t>(std::lround(value < 0 ? 0 : (value > 255 ? 255 : value))); }

}  // namespace

const Plugin& LoadedPlugin() {
    static const Plugin plugin = Load();
    // Repeated on every call, so that each test using the plug-in fails, not just the one that
    // triggered the load.
    if (plugin.library == nullptr) ADD_FAILURE() << "morvinta.so is not loaded";
    return plugin;
}

Picture TestPicture(uint32_t width, uint32_t height) {
    Picture picture(size_t{width} * height);
    // The fixed seed gives the same picture for the same size each time, so results of separate
    // runs can be compared.
    uint32_t noise = 12345;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            // Dividing by 2.0 makes these doubles; unsigned subtraction would wrap left of and
            // above the centre.
            const double dx = x - width / 2.0, dy = y - height / 2.0;
            // Diagonal stripes of full contrast, a disc of medium contrast
            // and a low-contrast ramp with a little noise.
            const uint8_t red = ((x * 7 + y * 4) / 11) % 2 ? 255 : 0;
            const uint8_t green = std::hypot(dx, dy) > width / 4.0 ? 200 : 90;
            const uint8_t blue = Byte(128 + 60 * std::sin(x / 3.0) * std::cos(y / 5.0) + ((noise >> 24) & 15));
            // Wraps modulo 256 and steps by 37 between neighbours, so alpha taken from an adjacent
            // pixel would show.
            const uint8_t alpha = static_cast<uint8_t>(x * 37 + y * 91);
            const uint8_t bytes[4] = {red, green, blue, alpha};
            // Copying bytes keeps red first in memory whatever the machine's byte order.
            std::memcpy(&picture[size_t{y} * width + x], bytes, 4);
        }
    }
    return picture;
}

void SetAll(f0r_instance_t instance, const Settings& settings) {
    for (const auto& [index, value] : settings) {
        double v = value;
        LoadedPlugin().setParamValue(instance, &v, index);
    }
}

double GetParam(f0r_instance_t instance, int index) {
    // Lies outside 0 to 1, so a call that writes nothing is noticed.
    double value = -1;
    LoadedPlugin().getParamValue(instance, &value, index);
    return value;
}

testing::AssertionResult SamePicture(const Picture& actual, const Picture& expected) {
    if (actual.size() != expected.size()) {
        return testing::AssertionFailure() << actual.size() << " pixels where " << expected.size() << " were expected";
    }
    // Stops at the first difference. The index runs row by row: at width 61, pixel 130 is x 8, y
    // 2.
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            return testing::AssertionFailure() << "pixel " << i << " is 0x" << std::hex << actual[i] << " where 0x"
                                               << expected[i] << " was expected";
        }
    }
    return testing::AssertionSuccess();
}

Picture Update(f0r_instance_t instance, const Picture& in) {
    // Prefilled with a marker, so that pixels the plug-in leaves unwritten stand out from filtered
    // ones.
    Picture out(in.size(), 0xdeadbeefu);
    LoadedPlugin().update(instance, 0.0, in.data(), out.data());
    return out;
}

Picture FilterOnce(uint32_t width, uint32_t height, const Settings& settings, const Picture& in) {
    const Plugin& plugin = LoadedPlugin();
    f0r_instance_t instance = plugin.construct(width, height);
    if (instance == nullptr) {
        ADD_FAILURE() << "no instance for " << width << "x" << height;
        // An empty picture then fails a size comparison with a real one.
        return {};
    }
    SetAll(instance, settings);
    Picture out = Update(instance, in);
    plugin.destruct(instance);
    return out;
}

}  // namespace morvinta::frei0r::test
