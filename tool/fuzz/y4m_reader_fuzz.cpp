// Feeds arbitrary bytes to the YUV4MPEG2 reader as a stream, and every frame
// it accepts through the conversion to YC and back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "morvinta/io/y4m_image.h"
#include "morvinta/io/y4m_reader.h"
#include "morvinta/kit/convert.h"

using namespace morvinta::io;
using morvinta::kit::YcPixel;

namespace {

// Small enough that no input can make the fuzzer run out of memory.
constexpr int64_t kFuzzMaxPixels = int64_t{1} << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    std::FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (stream == nullptr) return 0;
    Y4mReader reader;
    std::string error;
    if (OpenY4mReader(stream, kFuzzMaxPixels, reader, error)) {
        namespace kit = morvinta::kit;
        const kit::ImageFormat format = Y4mImageFormat(reader.format);
        kit::Converter converter;
        if (kit::InitConverter(converter, format) != kit::ConverterStatus::Ready) std::abort();
        const kit::ConversionKernels& kernels = kit::ScalarConversionKernels();
        const size_t pixels = static_cast<size_t>(format.width) * static_cast<size_t>(format.height);
        std::vector<YcPixel> image(pixels);
        Y4mFrame frame;
        std::vector<uint8_t> back;
        while (ReadY4mFrame(reader, frame, error) == Y4mReadResult::Frame) {
            back.assign(frame.data.size(), 0);
            const kit::ImageIn in = kit::PackedImageIn(format, frame.data.data());
            kit::RowsToYc(converter, kernels, in, 0, format.height, image.data(), format.width);
            kit::RowsBack(converter, kernels, image.data(), format.width, in, kit::PackedImageOut(format, back.data()),
                          0, format.height);
            if (back != frame.data) std::abort();  // an unchanged picture must come back byte for byte
        }
    }
    std::fclose(stream);
    return 0;
}
