/*
 * Cuts the frames of a slow pan out of one large render and measures how much a sequence changes
 * from frame to frame. MeanFrameChange looks at one sequence alone, while ExcessChange compares it
 * with the truth, whose frames must match in number and size.
 */
#include "flicker.h"

#include <algorithm>
#include <cstdlib>

#include "real_material.h"

namespace morvinta::quality {
namespace {

// Rows are taken from the top and nothing is clamped, so left + width must not exceed from.width.
Picture Crop(const Picture& from, int32_t left, int32_t width, int32_t height) {
    Picture out = BlankPicture(width, height, 0, 0, 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = &from.rgb[(static_cast<size_t>(y) * static_cast<size_t>(from.width) + static_cast<size_t>(left)) * 3];
        std::copy(s, s + static_cast<size_t>(width) * 3, &out.rgb[static_cast<size_t>(y) * static_cast<size_t>(width) * 3]);
    }
    return out;
}

}  // namespace

Pan PanFrames(const std::string& name, const Picture& render) {
    Pan pan;
    pan.name = name;
    const int32_t travel = kPanStep * (kPanFrames - 1);
    // The travel of 3 * 11 = 33 pixels is set aside, then the width is cut to whole blocks. At a
    // scale of 8, a render 1000 wide gives 967 / 8 * 8 = 960.
    const int32_t width = (render.width - travel) / kDrawingScale * kDrawingScale;
    const int32_t height = render.height / kDrawingScale * kDrawingScale;
    for (int32_t f = 0; f < kPanFrames; ++f) {
        // The window moves left over the drawing: the drawing moves right.
        const Picture frame = Crop(render, travel - f * kPanStep, width, height);
        pan.truth.push_back(AverageDown(frame, kDrawingScale));
        pan.input.push_back(PointSample(frame, kDrawingScale));
    }
    return pan;
}

double MeanFrameChange(const std::vector<Picture>& frames) {
    double sum = 0;
    size_t count = 0;
    for (size_t f = 1; f < frames.size(); ++f) {
        for (size_t i = 0; i < frames[f].rgb.size(); ++i) sum += std::abs(frames[f].rgb[i] - frames[f - 1].rgb[i]);
        count += frames[f].rgb.size();
    }
    // Fewer than two frames leave nothing to compare and give 0.
    return count == 0 ? 0 : sum / static_cast<double>(count);
}

double ExcessChange(const std::vector<Picture>& frames, const std::vector<Picture>& truth) {
    double sum = 0;
    size_t count = 0;
    for (size_t f = 1; f < frames.size(); ++f) {
        for (size_t i = 0; i < frames[f].rgb.size(); ++i) {
            const int32_t out = frames[f].rgb[i] - frames[f - 1].rgb[i];
            const int32_t want = truth[f].rgb[i] - truth[f - 1].rgb[i];
            // An output going from 100 to 130 while the truth goes from 100 to 110 adds 20. A
            // constant offset from the truth adds nothing.
            sum += std::abs(out - want);
        }
        count += frames[f].rgb.size();
    }
    return count == 0 ? 0 : sum / static_cast<double>(count);
}

}  // namespace morvinta::quality
