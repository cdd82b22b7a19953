// Capital letters and most digits as pen strokes, for the text scene: each
// glyph on a grid 4 wide and 6 tall (y down from the cap line to the
// baseline), drawn as round-ended segments.
#ifndef MORVINTA_QUALITY_STROKE_FONT_H
#define MORVINTA_QUALITY_STROKE_FONT_H

#include <string_view>
#include <vector>

#include "raster.h"

namespace morvinta::quality {

// Glyph units from one letter's origin to the next.
constexpr double kGlyphAdvanceUnits = 5.5;

// The characters the font draws (the space draws nothing).
std::string_view FontCharacters();

// The strokes of `text` with its first letter's top left corner at `origin`,
// a glyph unit of `unit` pixels (cap height 6 units), pens of `halfWidth`
// pixels and `slant` pixels of lean to the right per pixel of height.
// Characters the font lacks are skipped as spaces.
std::vector<Geometry> TextStrokes(std::string_view text, Point origin, double unit, double halfWidth,
                                  double slant = 0);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_STROKE_FONT_H
