// The reference for every way of filtering a picture in pieces (strips, a
// stream): the whole picture at once, converted to one YC image with the
// scalar conversions, filtered by the filter's own ProcessFrame through a
// handle on the calling thread, and converted back. The reconstruction,
// which the Windows host does not carry, runs as one frame at the scalar
// level through the frame driver.
#ifndef MORVINTA_TESTS_WHOLE_FRAME_H
#define MORVINTA_TESTS_WHOLE_FRAME_H

#include <cstddef>
#include <vector>

#include "morvinta/engine/frame_driver.h"
#include "morvinta/filter_table.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/kit/settings.h"
#include "morvinta/kit/convert.h"
#include "test_handle.h"
#include "test_picture.h"

inline void FilterWholeFrame(const morvinta::kit::Converter& converter, const morvinta::kit::Settings& settings,
                             const TestPicture& input, TestPicture& output) {
    namespace kit = morvinta::kit;
    const kit::ImageFormat& f = converter.format;
    std::vector<YcPixel> image(static_cast<size_t>(f.width) * static_cast<size_t>(f.height)), scratch(image.size());
    const kit::ConversionKernels& kernels = kit::ScalarConversionKernels();
    kit::RowsToYc(converter, kernels, input.In(), 0, f.height, image.data(), f.width);
    if (settings.method != 0) {
        const YcPixel* result = morvinta::engine::FilterOnThread(morvinta::engine::ScalarLevel(), kit::FrameParamsOf(settings),
                                                                 image.data(), scratch.data(), f.width, f.height, f.width);
        kit::RowsBack(converter, kernels, result, f.width, input.In(), output.Out(), 0, f.height);
        return;
    }
    morvinta::testing::Handle handle;
    morvinta::testing::InitHandle(handle, *GetFilterTable());
    morvinta::testing::WriteSettings(handle, settings);
    FrameInfo frame{0, image.data(), scratch.data(), f.width, f.height, f.width};
    handle.filter.processFrame(&handle.filter, &frame);
    kit::RowsBack(converter, kernels, frame.current, f.width, input.In(), output.Out(), 0, f.height);
}

#endif  // MORVINTA_TESTS_WHOLE_FRAME_H
