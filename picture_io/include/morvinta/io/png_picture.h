// A PNG picture as the tool holds it: samples widened to 16 bits, plus the
// ancillary chunks that describe its colour space and pixel density.
#ifndef MORVINTA_IO_PNG_PICTURE_H
#define MORVINTA_IO_PNG_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

// Chunks carried from input to output unchanged; `has*` tells which were present.
struct PngAncillary {
    bool hasGama = false;
    uint32_t gama = 0;
    bool hasChrm = false;
    uint32_t chrm[8] = {};  // white x, y, red x, y, green x, y, blue x, y
    bool hasSrgb = false;
    uint8_t srgbIntent = 0;
    bool hasIccp = false;
    std::string iccpName;
    std::vector<uint8_t> iccpProfile;
    bool hasPhys = false;
    uint32_t physX = 0, physY = 0;
    uint8_t physUnit = 0;
    // A colour key of an 8- or 16-bit gray or RGB picture, kept as a key.
    bool hasColourKey = false;
    uint16_t keyGray = 0, keyRed = 0, keyGreen = 0, keyBlue = 0;
};

struct PngPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t channels = 3;   // 1 gray, 2 gray + alpha, 3 RGB, 4 RGBA
    int32_t bitDepth = 8;   // 8 or 16
    std::vector<uint16_t> samples;  // channels per pixel, rows top to bottom, no padding
    PngAncillary ancillary;
};

inline bool HasColour(const PngPicture& picture) { return picture.channels >= 3; }
inline bool HasAlpha(const PngPicture& picture) { return picture.channels == 2 || picture.channels == 4; }
inline int32_t MaxSample(const PngPicture& picture) { return (1 << picture.bitDepth) - 1; }

#endif  // MORVINTA_IO_PNG_PICTURE_H
