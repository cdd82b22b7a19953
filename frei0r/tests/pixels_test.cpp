// What the plug-in does to the pixels it is given, whatever their size.
#include <gtest/gtest.h>

#include <cstring>

#include "loaded_plugin.h"

namespace morvinta::frei0r::test {
namespace {

// Runs generated pictures through plug-in instances and compares whole outputs. For each pairing
// of settings and size, the result in a separate buffer is the reference: its alpha must equal the
// input's, and filtering in place and through update2 must reproduce it. Two further tests check
// that the filter changes pixels at all and that construct refuses a zero width or height.
uint32_t Alpha(uint32_t pixel) {
    uint8_t bytes[4];
    // Copying the bytes takes alpha from the fourth byte in memory, whatever the machine's byte
    // order.
    std::memcpy(bytes, &pixel, 4);
    return bytes[3];
}

TEST(Pixels, AnySizeKeepsAlphaAndFiltersInPlaceAlike) {
    const uint32_t sizes[][2] = {{1, 1}, {2, 2}, {3, 3}, {7, 5}, {1, 9}, {9, 1}, {17, 2}, {33, 19}, {250, 3}};
    const Plugin& plugin = LoadedPlugin();
    // PassesParam at 1.0 means 8 passes, more than either side of a 7 by 5 frame.
    for (const Settings& settings : {Settings{}, Settings{{ShowEdgesParam, 1.0}}, Settings{{PassesParam, 1.0}}}) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1] << ", " << settings.size() << " settings");
            const Picture in = TestPicture(size[0], size[1]);
            f0r_instance_t instance = plugin.construct(size[0], size[1]);
            ASSERT_NE(instance, nullptr);
            SetAll(instance, settings);
            const Picture out = Update(instance, in);
            for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(Alpha(out[i]), Alpha(in[i])) << "pixel " << i;

            Picture inPlace = in;
            plugin.update(instance, 0.0, inPlace.data(), inPlace.data());
            EXPECT_TRUE(SamePicture(inPlace, out)) << "in place";
            Picture general(in.size());
            // A filter has one input, so the second and third frames are null.
            plugin.update2(instance, 0.0, in.data(), nullptr, nullptr, general.data());
            EXPECT_TRUE(SamePicture(general, out)) << "through f0r_update2";
            plugin.destruct(instance);
        }
    }
}

TEST(Pixels, DefaultsSmoothTheTestPicture) {
    const Picture in = TestPicture(33, 19);
    EXPECT_NE(FilterOnce(33, 19, {}, in), in);
    EXPECT_NE(FilterOnce(33, 19, {{ShowEdgesParam, 1.0}}, in), FilterOnce(33, 19, {}, in));
}

TEST(Pixels, NoInstanceForAnEmptyFrame) {
    const Plugin& plugin = LoadedPlugin();
    EXPECT_EQ(plugin.construct(0, 480), nullptr);
    EXPECT_EQ(plugin.construct(640, 0), nullptr);
}

}  // namespace
}  // namespace morvinta::frei0r::test
