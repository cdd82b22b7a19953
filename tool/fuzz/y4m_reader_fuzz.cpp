// Feeds arbitrary bytes to the YUV4MPEG2 reader as a stream, and every frame
// it accepts through the conversion to YC and back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "y4m_reader.h"
#include "yc_convert.h"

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
        Y4mConverter converter;
        InitY4mConverter(reader.format, converter);
        const size_t pixels = static_cast<size_t>(reader.format.width) * static_cast<size_t>(reader.format.height);
        std::vector<YcPixel> image(pixels);
        Y4mFrame frame;
        while (ReadY4mFrame(reader, frame, error) == Y4mReadResult::Frame) {
            const std::vector<uint8_t> original = frame.data;
            Y4mFrameToYc(converter, frame.data.data(), image.data());
            YcToY4mFrame(converter, image.data(), frame.data.data());
            if (frame.data != original) std::abort();  // an unchanged picture must come back byte for byte
        }
    }
    std::fclose(stream);
    return 0;
}
