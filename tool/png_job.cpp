#include "png_job.h"

#include <cstdio>
#include <new>
#include <vector>

#include "file_bytes.h"
#include "png_io.h"
#include "y4m_format.h"

namespace {

int Fail(const std::string& name, const std::string& message) {
    std::fprintf(stderr, "morvinta: %s: %s\n", name.c_str(), message.c_str());
    return kExitFailure;
}

}  // namespace

bool FilterPicture(ToolFilter& host, PngPicture& picture, std::string& error) {
    namespace kit = morvinta::kit;
    const kit::Layout layouts[] = {kit::Layout::Gray, kit::Layout::GrayAlpha, kit::Layout::Rgb, kit::Layout::Rgba};
    // The decoder widens every sample to 16 bits, whatever the picture's depth.
    const kit::ImageFormat format{layouts[picture.channels - 1], static_cast<int32_t>(picture.width),
                                  static_cast<int32_t>(picture.height), picture.bitDepth,
                                  static_cast<int32_t>(sizeof picture.samples[0]), false};
    const std::string noMemory =
        "not enough memory for a picture of " + std::to_string(picture.width) + "x" + std::to_string(picture.height);
    std::vector<uint16_t> output;
    try {
        output.resize(picture.samples.size());
    } catch (const std::bad_alloc&) {
        error = noMemory;
        return false;
    }
    kit::Converter converter;
    ToolStrips strips;
    if (kit::InitConverter(converter, format) != kit::ConverterStatus::Ready) {
        error = noMemory;
        return false;
    }
    if (!PrepareToolStrips(host, format, strips, error)) return false;
    const uint8_t* in = reinterpret_cast<const uint8_t*>(picture.samples.data());
    uint8_t* out = reinterpret_cast<uint8_t*>(output.data());
    if (!FilterInStrips(host, converter, strips, kit::PackedImageIn(format, in), kit::PackedImageOut(format, out))) {
        error = "the picture could not be filtered";
        return false;
    }
    picture.samples.swap(output);
    return true;
}

int RunPngFile(const ToolOptions& options, ToolFilter& host) {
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
