#include "png_job.h"

#include <cstdio>
#include <new>
#include <vector>

#include "file_bytes.h"
#include "png_io.h"
#include "y4m_format.h"
#include "yc_convert.h"

namespace {

int Fail(const std::string& name, const std::string& message) {
    std::fprintf(stderr, "morvinta: %s: %s\n", name.c_str(), message.c_str());
    return kExitFailure;
}

}  // namespace

bool FilterPicture(ToolHost& host, PngPicture& picture, std::string& error) {
    const size_t pixels = size_t{picture.width} * picture.height;
    std::vector<YcPixel> image, scratch;
    try {
        image.resize(pixels);
        scratch.resize(pixels);
    } catch (const std::bad_alloc&) {
        error = "not enough memory for a picture of " + std::to_string(picture.width) + "x" +
                std::to_string(picture.height);
        return false;
    }
    PngToYc(picture, image.data());
    const YcPixel* result = FilterImage(host, image.data(), scratch.data(), static_cast<int32_t>(picture.width),
                                        static_cast<int32_t>(picture.height));
    YcToPng(result, picture);
    return true;
}

int RunPngFile(const ToolOptions& options, ToolHost& host) {
    std::vector<uint8_t> file;
    std::string error;
    PngPicture picture;
    if (!ReadFileBytes(options.input, file, error) || !DecodePng(file, kMaxFramePixels, picture, error)) {
        return Fail(options.input, error);
    }
    file.clear();
    file.shrink_to_fit();
    if (!FilterPicture(host, picture, error)) return Fail(options.input, error);
    if (!EncodePng(picture, file, error) || !WriteFileAtomically(options.output, file, error)) {
        return Fail(options.output, error);
    }
    return kExitSuccess;
}
