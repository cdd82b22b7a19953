/*
 * Passes 8-bit pictures through the filter as 16-bit samples, by two routes. FilterAsTool sends a
 * whole frame through a stream. PassRunner converts its picture once; each Run then starts from
 * that converted copy, filters one pass at a time and hands over an 8-bit picture after each, so a
 * single Run covers every pass count up to its limit.
 */
#include "filter_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "morvinta/engine/frame_driver.h"
#include "morvinta/kit/stream.h"

namespace morvinta::quality {
namespace {

kit::ImageFormat RgbFormat(const Picture& picture) {
    // The tool's PNG decoder widens every sample to 16 bits.
    return kit::ImageFormat{kit::Layout::Rgb, picture.width, picture.height, 8, 2, false};
}

}  // namespace

kit::Settings FilterDefaults() { return kit::DefaultSettings(); }

Picture FilterAsTool(const Picture& input, const kit::Settings& settings) {
    // As the tool filters an 8-bit RGB PNG: samples widened to 16 bits, one
    // stream of the kit, the settings as given.
    const kit::ImageFormat format = RgbFormat(input);
    // Widening keeps the values as they are: 200 stays 200.
    const std::vector<uint16_t> samples(input.rgb.begin(), input.rgb.end());
    std::vector<uint16_t> filtered(samples.size());
    // The copy gives the output its size, and it is what comes back, unchanged, if the stream does
    // not open or the frame is not filtered.
    Picture output = input;
    kit::Stream stream;
    if (kit::OpenStream(stream, format, kit::LinkRule::AsGiven) != kit::StreamStatus::Done) return output;
    const kit::ImageIn in = kit::PackedImageIn(format, reinterpret_cast<const uint8_t*>(samples.data()));
    const kit::ImageOut out = kit::PackedImageOut(format, reinterpret_cast<uint8_t*>(filtered.data()));
    if (kit::FilterFrame(stream, settings, in, out) != kit::StreamStatus::Done) return output;
    for (size_t i = 0; i < output.rgb.size(); ++i) output.rgb[i] = static_cast<uint8_t>(filtered[i]);
    return output;
}

// Only a reference to the input is kept, so the picture must outlive the runner.
PassRunner::PassRunner(const Picture& input)
    : input_(input), samples_(input.rgb.begin(), input.rgb.end()), level_(nullptr), output_(input) {
    kit::InitConverter(converter_, RgbFormat(input));
    level_ = &engine::BestLevel(engine::QueryCpuFeatures());
    const size_t pixels = input.Pixels();
    start_.resize(pixels);
    current_.resize(pixels);
    scratch_.resize(pixels);
    back_.resize(pixels * 3);
    const kit::ImageIn in = kit::PackedImageIn(converter_.format, reinterpret_cast<const uint8_t*>(samples_.data()));
    kit::RowsToYc(converter_, kit::ConversionKernelsAt(*level_), in, 0, input.height, start_.data(), input.width);
}

void PassRunner::Run(const kit::Settings& settings, int32_t maxPasses,
                     const std::function<void(int32_t, const Picture&)>& seen) {
    // Parameters for a single pass, whatever settings.passCount says, since the loop below does
    // the repeating.
    const engine::FrameParams one = engine::DeriveFrameParams(settings.thresholdA, settings.thresholdB,
                                                              settings.angleMask, settings.strength, 1, false);
    // Filtering overwrites the working buffers, so each Run begins again from start_.
    std::copy(start_.begin(), start_.end(), current_.begin());
    kit::YcPixel* current = current_.data();
    kit::YcPixel* scratch = scratch_.data();
    const kit::ConversionKernels& kernels = kit::ConversionKernelsAt(*level_);
    const kit::ImageIn in = kit::PackedImageIn(converter_.format, reinterpret_cast<const uint8_t*>(samples_.data()));
    const kit::ImageOut out = kit::PackedImageOut(converter_.format, reinterpret_cast<uint8_t*>(back_.data()));
    for (int32_t pass = 1; pass <= maxPasses; ++pass) {
        // One pass on the result of the last: what the filter does for each
        // of its passes within one frame.
        kit::YcPixel* const result =
            engine::FilterOnThread(*level_, one, current, scratch, input_.width, input_.height, input_.width);
        // The result may lie in either buffer. The one that does not hold it becomes the next
        // pass's scratch, which must be settled before `current` is changed.
        scratch = result == scratch ? current : scratch;
        current = result;
        kit::RowsBack(converter_, kernels, current, input_.width, in, out, 0, input_.height);
        for (size_t i = 0; i < back_.size(); ++i) output_.rgb[i] = static_cast<uint8_t>(back_[i]);
        // The next pass overwrites output_, so `seen` must copy whatever it wants to keep.
        seen(pass, output_);
    }
}

}  // namespace morvinta::quality
