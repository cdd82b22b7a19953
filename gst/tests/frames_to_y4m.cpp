// Turns raw frames as GStreamer's filesink writes them (one buffer after
// another, rows padded to GStreamer's default strides) into a y4m stream of
// the tool's, with the range written out:
//
//   morvinta_gst_frames_to_y4m FORMAT WIDTH HEIGHT full|limited IN OUT
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "video_formats.h"
#include "y4m_frames.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "morvinta_gst_frames_to_y4m: %s\n", message.c_str());
    return 1;
}

}  // namespace

// Converts the whole input in memory: the arguments are checked, the file is cut into frames of
// GStreamer's default size, and the output file is opened only after the last frame has converted.
// A failed check therefore leaves an existing output file as it was.
int main(int argc, char** argv) {
    using namespace morvinta::gst;
    if (argc != 7) return Fail("usage: FORMAT WIDTH HEIGHT full|limited IN OUT");
    gst_init(nullptr, nullptr);
    const FormatTraits* traits = FindFormat(gst_video_format_from_string(argv[1]));
    // Text that does not start with a number becomes 0 here, which the positive check below
    // refuses.
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const std::string range = argv[4];
    if (traits == nullptr) return Fail(std::string("not a format the element takes: ") + argv[1]);
    if (width < 1 || height < 1) return Fail("the width and height must be positive");
    if (range != "full" && range != "limited") return Fail("the range must be full or limited");

    GstVideoInfo info;
    gst_video_info_set_format(&info, traits->format, static_cast<guint>(width), static_cast<guint>(height));
    std::ifstream in(argv[5], std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the stream buffer directly and leave the stream's state alone, so this
    // catches a file that did not open.
    if (!in.good() && !in.eof()) return Fail(std::string("cannot read ") + argv[5]);
    // info.size counts the row padding. I420 at 6x2 has rows of 8 luma and 4 chroma bytes, so a
    // frame is 8 * 2 + 4 + 4 = 24 bytes and a file of 60 is refused.
    if (raw.empty() || raw.size() % info.size != 0) {
        return Fail(std::string(argv[5]) + " holds " + std::to_string(raw.size()) + " bytes, not whole frames of " +
                    std::to_string(info.size));
    }
    std::vector<std::string> frames;
    for (size_t at = 0; at < raw.size(); at += info.size) {
        GstBuffer* buffer = gst_buffer_new_memdup(raw.data() + at, info.size);
        GstVideoFrame frame;
        if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return Fail("cannot map a frame");
        frames.push_back(test::FrameToY4m(frame, *traits));
        gst_video_frame_unmap(&frame);
        gst_buffer_unref(buffer);
    }
    std::ofstream out(argv[6], std::ios::binary);
    out << test::Y4mStream(test::Y4mHeader(*traits, width, height, range == "full"), frames);
    // Flushing here brings out a write error while the exit status can still report it.
    if (!out.flush()) return Fail(std::string("cannot write ") + argv[6]);
    return 0;
}
