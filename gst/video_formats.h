// The raw video formats the element takes, and what the filter needs to know
// about each one's samples.
#ifndef MORVINTA_GST_VIDEO_FORMATS_H
#define MORVINTA_GST_VIDEO_FORMATS_H

#include <gst/video/video.h>

#include <cstdint>

namespace morvinta::gst {

struct FormatTraits {
    GstVideoFormat format;
    const char* name;        // GStreamer's name, as in caps
    int32_t bitDepth;        // significant bits of a sample
    int32_t sampleShift;     // bits a sample sits above bit 0 in its word (MSB-aligned formats)
    bool mono;               // luma only
    bool semiPlanar;         // Cb and Cr interleaved in one plane
    int32_t chromaShiftX;    // log2 of the horizontal chroma subsampling
    int32_t chromaShiftY;    // log2 of the vertical chroma subsampling
};

// Every format the element takes, in the order its caps list them.
const FormatTraits* SupportedFormats(int32_t& count);

// The traits of `format`, or nullptr when the element does not take it.
const FormatTraits* FindFormat(GstVideoFormat format);

// Bytes from the start of a pixel's samples in its plane to those of
// `component` (0 Y, 1 Cb, 2 Cr). GStreamer 1.22 puts Cr of the 16-bit
// semi-planar formats one byte after Cb, where it lies one sample after it,
// so the offset comes from the layout and not from GStreamer's tables.
int32_t ComponentOffset(const FormatTraits& traits, int32_t component);

// Bytes per stored sample: 1 or 2.
int32_t SampleBytes(const FormatTraits& traits);

// The caps both pads offer: every supported format, any size and rate.
GstCaps* SupportedCaps();

}  // namespace morvinta::gst

#endif  // MORVINTA_GST_VIDEO_FORMATS_H
