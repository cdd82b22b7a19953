/*
 * Turns pictures into PNG bytes and back, with the encoding and decoding left to the io functions.
 * Writing encodes fully in memory before the disk is touched; reading fills the caller's picture
 * only after decoding succeeds, so a failed read leaves it as it was.
 */
#include "picture_io.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "morvinta/io/png_io.h"

namespace morvinta::quality {

namespace {

// Under a temporary name, renamed once complete, so that an interrupted run
// leaves no cut-off picture under the real name.
bool WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    const std::string temporary = path + ".part";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so the test below also catches a late write
        // error; a failed open ends there too.
        stream.close();
        if (!stream) {
            std::remove(temporary.c_str());
            error = "cannot write " + path;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const Picture& picture, std::string& error) {
    PngPicture png;
    png.width = static_cast<uint32_t>(picture.width);
    png.height = static_cast<uint32_t>(picture.height);
    png.channels = 3;
    png.bitDepth = 8;
    png.samples.assign(picture.rgb.begin(), picture.rgb.end());
    std::vector<uint8_t> file;
    return io::EncodePng(png, file, error) && WriteFileWhole(path, file, error);
}

bool ReadPng(const std::string& path, Picture& picture, std::string& error) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        error = "cannot open " + path;
        return false;
    }
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    PngPicture png;
    if (!io::DecodePng(file, int64_t{1} << 28, png, error)) {
        error = path + ": " + error;
        return false;
    }
    picture.width = static_cast<int32_t>(png.width);
    picture.height = static_cast<int32_t>(png.height);
    // Pixels() multiplies the width and height set just above, so they must come first.
    picture.rgb.resize(picture.Pixels() * 3);
    const size_t step = static_cast<size_t>(png.channels);
    const bool colour = png.channels >= 3;
    for (size_t i = 0; i < picture.Pixels(); ++i) {
        for (size_t c = 0; c < 3; ++c) {
            // With one or two channels every c reads the pixel's first sample: for two channels,
            // pixel 5 reads index 10 three times. With four, it reads 20 to 22 and skips 23.
            const uint32_t sample = png.samples[i * step + (colour ? c : 0)];
            // Adding 32767, half the divisor, rounds to nearest: 128 gives 65407 / 65535 = 0, 129
            // gives 65662 / 65535 = 1. The largest sum, 16744192, fits 32 bits.
            picture.rgb[i * 3 + c] =
                static_cast<uint8_t>(png.bitDepth == 16 ? (sample * 255 + 32767) / 65535 : sample);
        }
    }
    return true;
}

}  // namespace morvinta::quality
