// YUV4MPEG2 streams made up for tests.
#ifndef MORVINTA_TESTING_Y4M_FIXTURES_H
#define MORVINTA_TESTING_Y4M_FIXTURES_H

#include <cstdint>
#include <random>
#include <string>

#include "morvinta/io/y4m_format.h"

// A stream of `frames` frames of random samples within the format's depth,
// after the header line `header` (newline excluded).
inline std::string MakeY4mStream(const std::string& header, int frames, uint32_t seed = 1) {
    using namespace morvinta::io;
    Y4mFormat format;
    std::string error;
    if (!ParseY4mHeader(header, kMaxFramePixels, format, error)) return std::string();
    std::mt19937 random(seed);
    std::uniform_int_distribution<uint32_t> sample(0, (1u << format.bitDepth) - 1);
    const size_t samples = FrameDataBytes(format) / BytesPerSample(format);
    std::string stream = header + "\n";
    for (int frame = 0; frame < frames; ++frame) {
        stream += frame % 2 == 0 ? "FRAME\n" : "FRAME Ixyz\n";
        for (size_t i = 0; i < samples; ++i) {
            const uint32_t value = sample(random);
            stream.push_back(static_cast<char>(value & 0xff));
            if (format.bitDepth > 8) stream.push_back(static_cast<char>(value >> 8));
        }
    }
    return stream;
}

#endif  // MORVINTA_TESTING_Y4M_FIXTURES_H
