/*
 * Gives the filter a frame's picture as plane pointers and strides the library can work on, and
 * puts the result back. LayoutOfFormat chooses how a format is taken, and that one FrameLayout
 * must go to both PlanesOf and Unpack. A format the library knows is filtered in the frame's own
 * memory, so Unpack has nothing to do for it. The two repacked formats go through the caller's
 * scratch buffer, which must stay alive and unresized from PlanesOf until Unpack has read it.
 */
#include "frame_layouts.h"

#include <cstring>

namespace morvinta::obs {

// Starts from the common case, 8-bit YUV taken in place, and lets each case change only what
// differs.
FrameLayout LayoutOfFormat(video_format format) {
    FrameLayout l;
    l.taken = true;
    l.yuv = true;
    switch (format) {
        case VIDEO_FORMAT_I420: l.layout = MORVINTA_YUV420; break;
        case VIDEO_FORMAT_NV12: l.layout = MORVINTA_NV12; break;
        case VIDEO_FORMAT_YVYU: l.layout = MORVINTA_YVYU; break;
        case VIDEO_FORMAT_YUY2: l.layout = MORVINTA_YUY2; break;
        case VIDEO_FORMAT_UYVY: l.layout = MORVINTA_UYVY; break;
        case VIDEO_FORMAT_Y800: l.layout = MORVINTA_MONO; break;
        case VIDEO_FORMAT_I444: l.layout = MORVINTA_YUV444; break;
        case VIDEO_FORMAT_I422: l.layout = MORVINTA_YUV422; break;
        case VIDEO_FORMAT_I40A: l.layout = MORVINTA_YUVA420; break;
        case VIDEO_FORMAT_I42A: l.layout = MORVINTA_YUVA422; break;
        case VIDEO_FORMAT_YUVA: l.layout = MORVINTA_YUVA444; break;
        case VIDEO_FORMAT_AYUV: l.layout = MORVINTA_YUVA444; l.repack = Repack::AyuvToYuva444; break;
        case VIDEO_FORMAT_I010: l.layout = MORVINTA_YUV420; l.bitDepth = 10; break;
        // P010 keeps its 10 bits at the top of a 16-bit word, so the sample 940 is stored as 940
        // << 6 = 60160. I010 has the same depth with no shift.
        case VIDEO_FORMAT_P010: l.layout = MORVINTA_NV12; l.bitDepth = 10; l.sampleShift = 6; break;
        case VIDEO_FORMAT_I210: l.layout = MORVINTA_YUV422; l.bitDepth = 10; break;
        case VIDEO_FORMAT_I412: l.layout = MORVINTA_YUV444; l.bitDepth = 12; break;
        case VIDEO_FORMAT_YA2L: l.layout = MORVINTA_YUVA444; l.bitDepth = 12; break;
        case VIDEO_FORMAT_RGBA: l.layout = MORVINTA_RGBA; l.yuv = false; break;
        case VIDEO_FORMAT_BGRA: l.layout = MORVINTA_BGRA; l.yuv = false; break;
        case VIDEO_FORMAT_BGRX: l.layout = MORVINTA_BGRX; l.yuv = false; break;
        case VIDEO_FORMAT_BGR3: l.layout = MORVINTA_RGB; l.yuv = false; l.repack = Repack::Bgr3ToRgb; break;
        // Returns a fresh value, not l, whose taken is already true.
        default: return FrameLayout{};
    }
    return l;
}

const char* FormatName(video_format format) {
    const char* name = get_video_format_name(format);
    return name != nullptr ? name : "unknown";
}

// Planes the layout does not use stay null with stride 0.
Planes PlanesOf(const obs_source_frame& frame, const FrameLayout& layout, std::vector<uint8_t>& scratch) {
    Planes p;
    const size_t w = frame.width, h = frame.height;
    switch (layout.repack) {
        case Repack::None: {
            const int planes = morvinta_layout_planes(layout.layout);
            for (int c = 0; c < planes; ++c) {
                p.data[c] = frame.data[c];
                p.strides[c] = static_cast<ptrdiff_t>(frame.linesize[c]);
            }
            return p;
        }
        case Repack::Bgr3ToRgb: {
            // R and B change places, so that the luma weights fall on the right samples.
            scratch.resize(w * h * 3);
            for (size_t y = 0; y < h; ++y) {
                // Rows of the frame are stepped by linesize, which may include padding, while
                // scratch rows are exactly w * 3 bytes.
                const uint8_t* in = frame.data[0] + y * frame.linesize[0];
                uint8_t* out = scratch.data() + y * w * 3;
                for (size_t x = 0; x < w; ++x) {
                    out[3 * x] = in[3 * x + 2];
                    out[3 * x + 1] = in[3 * x + 1];
                    out[3 * x + 2] = in[3 * x];
                }
            }
            p.data[0] = scratch.data();
            p.strides[0] = static_cast<ptrdiff_t>(w * 3);
            return p;
        }
        case Repack::AyuvToYuva444: {
            // OBS's packed 4:4:4 with alpha lies V, U, Y, A in memory (a
            // little-endian word A Y U V): four planes of Y, Cb, Cr, A.
            scratch.resize(w * h * 4);
            // The planes lie one after another without padding: for a 4x2 frame, plane 2 starts at
            // byte 16. Their pointers are taken after the resize, which may move the buffer.
            for (int c = 0; c < 4; ++c) {
                p.data[c] = scratch.data() + static_cast<size_t>(c) * w * h;
                p.strides[c] = static_cast<ptrdiff_t>(w);
            }
            for (size_t y = 0; y < h; ++y) {
                const uint8_t* in = frame.data[0] + y * frame.linesize[0];
                for (size_t x = 0; x < w; ++x) {
                    p.data[0][y * w + x] = in[4 * x + 2];
                    p.data[1][y * w + x] = in[4 * x + 1];
                    p.data[2][y * w + x] = in[4 * x];
                    p.data[3][y * w + x] = in[4 * x + 3];
                }
            }
            return p;
        }
    }
    return p;
}

// Undoes the byte order of PlanesOf for a frame of the same size, leaving the padding of the
// frame's rows alone.
void Unpack(obs_source_frame& frame, const FrameLayout& layout, const Planes& p) {
    const size_t w = frame.width, h = frame.height;
    if (layout.repack == Repack::Bgr3ToRgb) {
        for (size_t y = 0; y < h; ++y) {
            // Counts on the tight rows PlanesOf made and does not look at the strides in p.
            const uint8_t* in = p.data[0] + y * w * 3;
            uint8_t* out = frame.data[0] + y * frame.linesize[0];
            for (size_t x = 0; x < w; ++x) {
                out[3 * x] = in[3 * x + 2];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x];
            }
        }
    } else if (layout.repack == Repack::AyuvToYuva444) {
        for (size_t y = 0; y < h; ++y) {
            uint8_t* out = frame.data[0] + y * frame.linesize[0];
            for (size_t x = 0; x < w; ++x) {
                // Byte 4 * x + 3 is not written, so the frame keeps the alpha it came with,
                // whatever the filter left in plane 3.
                out[4 * x + 2] = p.data[0][y * w + x];
                out[4 * x + 1] = p.data[1][y * w + x];
                out[4 * x] = p.data[2][y * w + x];
            }
        }
    }
}

}  // namespace morvinta::obs
