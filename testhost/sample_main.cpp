// Filters a built-in synthetic frame (a hard diagonal edge) through the test
// host and prints how many pixels the filter changed.
#include <cstdio>
#include <memory>
#include <vector>

#include "morvinta/filter_table.h"
#include "morvinta/testhost.h"

int main() {
    const int32_t width = 64, height = 48;
    std::vector<YcPixel> current(static_cast<size_t>(width * height)), scratch(current.size());
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const bool bright = 2 * x + 3 * y >= 120;
            current[static_cast<size_t>(y * width + x)] = YcPixel{static_cast<int16_t>(bright ? 4096 : 0), 0, 0};
        }
    }
    // Kept as a separate copy, because the filter is handed the current buffer itself.
    const std::vector<YcPixel> input = current;

    auto host = std::make_unique<TestHost>();
    InitTestHost(*host, *GetFilterTable(), 4);

    FrameInfo frame{0, current.data(), scratch.data(), width, height, width};
    host->handle.processFrame(&host->handle, &frame);

    int changed = 0;
    // The result is read through frame.current, the pointer the filter was given access to.
    // Comparing y is enough to count luma changes; each true adds 1.
    for (size_t i = 0; i < input.size(); ++i) changed += frame.current[i].y != input[i].y;
    std::printf("Morvinta: filtered a %dx%d diagonal edge on 4 threads, default settings: %d of %zu pixels smoothed\n",
                width, height, changed, input.size());
    // A run that changes nothing counts as a failure.
    return changed > 0 ? 0 : 1;
}
