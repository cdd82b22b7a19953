#include "filter_run.h"

#include <algorithm>
#include <string>

#include "morvinta/filter_table.h"
#include "morvinta/kit/handle.h"
#include "morvinta/kit/pool.h"
#include "png_job.h"
#include "tool_host.h"

namespace morvinta::quality {
namespace {

kit::ImageFormat RgbFormat(const Picture& picture) {
    // The tool's PNG decoder widens every sample to 16 bits.
    return kit::ImageFormat{kit::Layout::Rgb, picture.width, picture.height, 8, 2, false};
}

}  // namespace

kit::Settings FilterDefaults() { return kit::DefaultSettings(*GetFilterTable()); }

Picture FilterAsTool(const Picture& input, const kit::Settings& settings) {
    kit::ThreadPool pool;
    std::string error;
    kit::StartThreadPool(pool, 1, error);
    ToolFilter host;
    InitToolFilter(host, *GetFilterTable(), pool);
    ApplyToolSettings(host, settings, kit::LoneThreshold::None);
    PngPicture png;
    png.width = static_cast<uint32_t>(input.width);
    png.height = static_cast<uint32_t>(input.height);
    png.channels = 3;
    png.bitDepth = 8;
    png.samples.assign(input.rgb.begin(), input.rgb.end());
    Picture output = input;
    if (!FilterPicture(host, png, error)) return output;
    for (size_t i = 0; i < output.rgb.size(); ++i) output.rgb[i] = static_cast<uint8_t>(png.samples[i]);
    return output;
}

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
    kit::Handle handle;
    InitHandle(handle, *GetFilterTable());
    kit::Settings one = settings;
    one.passCount = 1;
    one.showEdges = false;
    kit::WriteSettings(handle, one);
    std::copy(start_.begin(), start_.end(), current_.begin());
    FrameInfo frame{0, current_.data(), scratch_.data(), input_.width, input_.height, input_.width};
    const kit::ConversionKernels& kernels = kit::ConversionKernelsAt(*level_);
    const kit::ImageIn in = kit::PackedImageIn(converter_.format, reinterpret_cast<const uint8_t*>(samples_.data()));
    const kit::ImageOut out = kit::PackedImageOut(converter_.format, reinterpret_cast<uint8_t*>(back_.data()));
    for (int32_t pass = 1; pass <= maxPasses; ++pass) {
        // One pass on the result of the last: what the filter does for each
        // of its passes within one frame.
        engine::RunFrameAtLevel(*level_, &handle.filter, &frame);
        kit::RowsBack(converter_, kernels, frame.current, input_.width, in, out, 0, input_.height);
        for (size_t i = 0; i < back_.size(); ++i) output_.rgb[i] = static_cast<uint8_t>(back_[i]);
        seen(pass, output_);
    }
}

}  // namespace morvinta::quality
