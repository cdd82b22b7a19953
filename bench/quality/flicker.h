// Flicker: a drawing panned by a fraction of a pixel per frame, rendered at
// 8x as the drawings are (truth: averaged; input: point samples), each frame
// filtered on its own. A method that reconstructs edges from aliased steps
// can jump from frame to frame where the truth glides.
#ifndef MORVINTA_QUALITY_FLICKER_H
#define MORVINTA_QUALITY_FLICKER_H

#include <string>
#include <vector>

#include "picture.h"

namespace morvinta::quality {

constexpr int32_t kPanFrames = 12;
constexpr int32_t kPanStep = 3;  // pixels of the 8x render per frame: 3/8 of a pixel

struct Pan {
    std::string name;
    std::vector<Picture> truth, input;  // kPanFrames each
};

// The frames of `render` (at kDrawingScale) panned right by kPanStep render
// pixels a frame.
Pan PanFrames(const std::string& name, const Picture& render);

// The mean absolute change per sample between consecutive frames, in levels.
double MeanFrameChange(const std::vector<Picture>& frames);
// The mean absolute difference between the output's frame-to-frame change and
// the truth's, in levels: the change that is the method's own.
double ExcessChange(const std::vector<Picture>& frames, const std::vector<Picture>& truth);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_FLICKER_H
