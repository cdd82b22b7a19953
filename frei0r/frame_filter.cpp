// Interim: converts the whole frame with the tool's PNG rules and filters it
// on the calling thread. The host kit's strip processor replaces it.
#include "frame_filter.h"

#include <cstring>
#include <vector>

#include "morvinta/filter_table.h"
#include "yc_convert.h"

namespace morvinta::frei0r {

// Converts the RGBA pixels to YC, runs the filter table's processFrame on them, and converts back
// only the pixels whose YC value changed. The result is built in a private buffer and reaches
// `out` in one last copy, so both may be the same memory.
void FilterRgbaFrame(const FilterValues& values, int32_t width, int32_t height, const uint32_t* in,
                     uint32_t* out) noexcept {
    const size_t pixels = size_t(width) * size_t(height);
    try {
        std::vector<YcPixel> image(pixels), scratch(pixels);
        const uint8_t* source = reinterpret_cast<const uint8_t*>(in);
        for (size_t i = 0; i < pixels; ++i) {
            image[i] = RgbToYc(source[4 * i], source[4 * i + 1], source[4 * i + 2], 255);
        }
        // A copy, because the pointers set below lead to locals of this call and must not outlive
        // it in the table.
        FilterDescriptor handle = *GetFilterTable();
        int32_t sliders[SliderCount], checks[CheckCount];
        std::memcpy(sliders, values.sliders, sizeof sliders);
        std::memcpy(checks, values.checks, sizeof checks);
        HostServices services{};
        handle.sliderValues = sliders;
        handle.checkValues = checks;
        handle.services = &services;
        FrameInfo frame{0, image.data(), scratch.data(), width, height, width};
        handle.processFrame(&handle, &frame);
        // Starting from the input bytes keeps alpha, and leaves pixels skipped below free of
        // conversion rounding.
        std::vector<uint8_t> result(reinterpret_cast<const uint8_t*>(in),
                                    reinterpret_cast<const uint8_t*>(in) + 4 * pixels);
        for (size_t i = 0; i < pixels; ++i) {
            uint8_t* rgba = &result[4 * i];
            const YcPixel before = RgbToYc(rgba[0], rgba[1], rgba[2], 255);
            const YcPixel after = frame.current[i];
            if (before.y == after.y && before.cb == after.cb && before.cr == after.cr) continue;
            int32_t rgb[3];
            YcToRgb(after, 255, rgb);
            for (int c = 0; c < 3; ++c) rgba[c] = static_cast<uint8_t>(rgb[c]);
        }
        std::memcpy(out, result.data(), result.size());
    } catch (...) {
        // Nothing is written to `out` before the final copy, so the input is still intact here
        // even in place.
        if (out != in) std::memcpy(out, in, 4 * pixels);
    }
}

}  // namespace morvinta::frei0r
