// The filter run on the benchmark's pictures: as the tool filters an 8-bit
// RGB PNG (its own host, strips and conversions), and pass by pass for the
// search, which needs the picture after each of 1 to 8 passes of one setting.
#ifndef MORVINTA_QUALITY_FILTER_RUN_H
#define MORVINTA_QUALITY_FILTER_RUN_H

#include <cstdint>
#include <functional>
#include <vector>

#include "morvinta/kit/pixel.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/settings.h"
#include "picture.h"

namespace morvinta::quality {

// The filter's defaults, from the settings table.
kit::Settings FilterDefaults();

// The picture the tool writes for `input` saved as an 8-bit RGB PNG and
// filtered with `settings` as given (no threshold link), on the calling thread.
Picture FilterAsTool(const Picture& input, const kit::Settings& settings);

// One picture, converted to the filter's pixels once, filtered again and
// again. Not shared between threads.
class PassRunner {
public:
    explicit PassRunner(const Picture& input);
    PassRunner(const PassRunner&) = delete;
    PassRunner& operator=(const PassRunner&) = delete;

    // Calls seen(passes, output) after each of passes 1 to `maxPasses` of
    // `settings` (its pass count is not used); `output` is what the tool
    // would write with that many passes.
    void Run(const kit::Settings& settings, int32_t maxPasses,
             const std::function<void(int32_t passes, const Picture& output)>& seen);

private:
    const Picture& input_;
    std::vector<uint16_t> samples_;  // the input as the tool holds a PNG's samples
    kit::Converter converter_;
    const engine::KernelLevel* level_;
    std::vector<kit::YcPixel> start_, current_, scratch_;
    std::vector<uint16_t> back_;
    Picture output_;
};

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_FILTER_RUN_H
