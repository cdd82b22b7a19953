/*
 * Translates a parsed Y4M stream format into the kit's image format, choosing the layout from the
 * mono flag and the two chroma shifts.
 */
#include "morvinta/io/y4m_image.h"

namespace morvinta::io {

morvinta::kit::ImageFormat Y4mImageFormat(const Y4mFormat& format) {
    using morvinta::kit::Layout;
    Layout layout = Layout::Yuv444;
    if (format.mono) {
        layout = Layout::Mono;
    } else if (format.chromaShiftX != 0) {
        // A vertical shift counts only beside a horizontal one: X 0 with Y 1 stays Yuv444.
        layout = format.chromaShiftY != 0 ? Layout::Yuv420 : Layout::Yuv422;
    }
    return morvinta::kit::ImageFormat{layout,
                                      format.width,
                                      format.height,
                                      format.bitDepth,
                                      static_cast<int32_t>(BytesPerSample(format)),
                                      format.fullRange};
}

}  // namespace morvinta::io
