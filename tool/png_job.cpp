/*
 * Takes a PNG picture from encoded bytes to a filtered, re-encoded file. RunPngFile drives the
 * work: it reads and decodes the input, keeps a copy, lets FilterPicture replace the samples, then
 * encodes and writes them. The copy serves the closing summary, where one of two counting
 * functions turns samples into a number of pixels. A step that reports failure ends the run with a
 * message naming the input or the output.
 */
#include "png_job.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <vector>

#include "file_bytes.h"
#include "morvinta/io/png_io.h"
#include "morvinta/io/y4m_format.h"

namespace morvinta::tool {

namespace {

int Fail(const std::string& name, const std::string& message) {
    std::fprintf(stderr, "morvinta: %s: %s\n", name.c_str(), message.c_str());
    return kExitFailure;
}

}  // namespace

int64_t CountChangedPixels(const PngPicture& before, const PngPicture& after) {
    const size_t step = static_cast<size_t>(after.channels);
    // A step of 0 would keep the loop below from advancing.
    if (before.samples.size() != after.samples.size() || step == 0) return -1;
    int64_t changed = 0;
    for (size_t i = 0; i < after.samples.size(); i += step) {
        for (size_t c = 0; c < step; ++c) {
            if (before.samples[i + c] != after.samples[i + c]) {
                ++changed;
                // One differing channel settles the pixel: 10,20,30 against 11,20,31 counts once,
                // not twice.
                break;
            }
        }
    }
    return changed;
}

int64_t CountEdgePixels(const PngPicture& edgeMap) {
    const size_t step = static_cast<size_t>(edgeMap.channels);
    int64_t edges = 0;
    // Looks at the first channel of a pixel only, so an opaque alpha does not make a black pixel
    // count as an edge.
    for (size_t i = 0; step > 0 && i < edgeMap.samples.size(); i += step) edges += edgeMap.samples[i] != 0;
    return edges;
}

bool FilterPicture(ToolFilter& filter, PngPicture& picture, std::string& error) {
    namespace kit = morvinta::kit;
    // Indexed by channels - 1, so channels must be 1 to 4: 3 picks Rgb.
    const kit::Layout layouts[] = {kit::Layout::Gray, kit::Layout::GrayAlpha, kit::Layout::Rgb, kit::Layout::Rgba};
    // The decoder widens every sample to 16 bits, whatever the picture's depth.
    const kit::ImageFormat format{layouts[picture.channels - 1], static_cast<int32_t>(picture.width),
                                  static_cast<int32_t>(picture.height), picture.bitDepth,
                                  static_cast<int32_t>(sizeof picture.samples[0]), false};
    const std::string noMemory =
        "not enough memory for a picture of " + std::to_string(picture.width) + "x" + std::to_string(picture.height);
    std::vector<uint16_t> output;
    try {
        // Allocated before the filter is opened, so running out of memory here leaves filter and
        // picture untouched.
        output.resize(picture.samples.size());
    } catch (const std::bad_alloc&) {
        error = noMemory;
        return false;
    }
    if (!OpenToolFilter(filter, format, error)) return false;
    const uint8_t* in = reinterpret_cast<const uint8_t*>(picture.samples.data());
    uint8_t* out = reinterpret_cast<uint8_t*>(output.data());
    if (!FilterToolFrame(filter, kit::PackedImageIn(format, in), kit::PackedImageOut(format, out), error)) return false;
    picture.samples.swap(output);
    return true;
}

int RunPngFile(const ToolOptions& options, ToolFilter& filter, ToolInput& input) {
    // Taken before reading, so the seconds printed cover decoding, encoding and writing too.
    const auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> file;
    std::string error;
    PngPicture picture;
    if (!ReadRestOfInput(input, file, error) || !io::DecodePng(file, morvinta::kit::kMaxFramePixels, picture, error)) {
        return Fail(input.name, error);
    }
    // clear() alone keeps the capacity; the encoded bytes should go before the picture is copied.
    // The vector is used again for the encoded result.
    file.clear();
    file.shrink_to_fit();
    const PngPicture before = picture;
    if (!FilterPicture(filter, picture, error)) return Fail(input.name, error);
    const std::string outputName = options.output == "-" ? "standard output" : options.output;
    if (!io::EncodePng(picture, file, error) || !WriteOutputFile(options.output, file, error)) {
        return Fail(outputName, error);
    }
    if (!options.quiet) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Widened first, so that the product is computed in 64 bits.
        const int64_t pixels = int64_t{picture.width} * picture.height;
        // An edge map changes nearly every pixel of a picture; what it was
        // asked for is how many pixels are on an edge.
        const bool edgeMap = options.settings.showEdges;
        const int64_t counted = edgeMap ? CountEdgePixels(picture) : CountChangedPixels(before, picture);
        std::fprintf(stderr, "morvinta: %ux%u picture, %lld of %lld pixels %s (%.1f%%) in %.2f s\n", picture.width,
                     picture.height, static_cast<long long>(counted), static_cast<long long>(pixels),
                     edgeMap ? "on an edge" : "changed",
                     pixels > 0 ? 100.0 * static_cast<double>(counted) / static_cast<double>(pixels) : 0.0, seconds);
    }
    return kExitSuccess;
}

}  // namespace morvinta::tool
