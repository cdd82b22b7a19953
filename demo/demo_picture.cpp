/*
 * Draws hard-edged line art as 8-bit RGB samples and sets three such pictures out on one labelled
 * sheet. Lines, rings and lettering end in Plot, which clips to the picture, while blocks are
 * copied straight between sample arrays. ComposeComparison takes its positions from LayComparison,
 * then fills a blank sheet column by column. The drawing and copying code steps three samples a
 * pixel, so other channel counts don't fit it. Lettering comes in two kinds: strokes inside the
 * picture, bitmap glyphs for the sheet's labels.
 */
#include "demo_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bitmap_font.h"

namespace {

constexpr uint32_t kWidth = 384, kHeight = 256;

struct Colour {
    uint16_t r, g, b;
};

constexpr Colour kPaper{250, 248, 240};
constexpr Colour kInk{20, 20, 28};
constexpr Colour kRed{210, 40, 40};
constexpr Colour kBlue{30, 60, 170};

PngPicture BlankPicture(uint32_t width, uint32_t height, Colour colour) {
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 3;
    picture.bitDepth = 8;
    picture.samples.resize(size_t{width} * height * 3);
    for (size_t i = 0; i < picture.samples.size(); i += 3) {
        picture.samples[i] = colour.r;
        picture.samples[i + 1] = colour.g;
        picture.samples[i + 2] = colour.b;
    }
    return picture;
}

// Signed 64-bit coordinates let a shape run past the left or top edge and be dropped here, instead
// of wrapping round to a large unsigned index.
void Plot(PngPicture& picture, int64_t x, int64_t y, Colour colour) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    uint16_t* pixel = &picture.samples[(static_cast<size_t>(y) * picture.width + static_cast<size_t>(x)) * 3];
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
}

// Every pixel whose centre lies within `halfWidth` of the segment, and no
// other: hard edges, as a renderer without anti-aliasing makes them.
void StrokeSegment(PngPicture& picture, double x0, double y0, double x1, double y1, double halfWidth, Colour colour) {
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    const int64_t left = static_cast<int64_t>(std::floor(std::min(x0, x1) - halfWidth));
    const int64_t right = static_cast<int64_t>(std::ceil(std::max(x0, x1) + halfWidth));
    const int64_t top = static_cast<int64_t>(std::floor(std::min(y0, y1) - halfWidth));
    const int64_t bottom = static_cast<int64_t>(std::ceil(std::max(y0, y1) + halfWidth));
    for (int64_t y = top; y <= bottom; ++y) {
        for (int64_t x = left; x <= right; ++x) {
            const double px = static_cast<double>(x) + 0.5 - x0, py = static_cast<double>(y) + 0.5 - y0;
            // t is the place on the segment nearest the pixel centre; clamping it gives round
            // ends, and a segment of no length becomes a dot. From (0, 0) to (4, 0) with halfWidth
            // 1, pixel (4, 0) has its centre at (4.5, 0.5): t is 18/16, clamped to 1, the squared
            // distance is 0.5, and the pixel is inked.
            const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
            const double ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey <= halfWidth * halfWidth) Plot(picture, x, y, colour);
        }
    }
}

// Both radii count as inside, and an inner radius of 0 gives a full disc. The casts truncate, so
// the box is a pixel wider on each side. With radii 24 and 27, a centre 24.5 across and 0.5 down
// gives 600.5, between 576 and 729, and is drawn.
void FillRing(PngPicture& picture, double cx, double cy, double inner, double outer, Colour colour) {
    for (int64_t y = static_cast<int64_t>(cy - outer) - 1; y <= static_cast<int64_t>(cy + outer) + 1; ++y) {
        for (int64_t x = static_cast<int64_t>(cx - outer) - 1; x <= static_cast<int64_t>(cx + outer) + 1; ++x) {
            const double ex = static_cast<double>(x) + 0.5 - cx, ey = static_cast<double>(y) + 0.5 - cy;
            const double d2 = ex * ex + ey * ey;
            if (d2 >= inner * inner && d2 <= outer * outer) Plot(picture, x, y, colour);
        }
    }
}

// Letters as strokes on a 4 x 6 grid; an empty stroke list ends a letter.
struct Stroke {
    // y grows downwards: 0 is a letter's top, 6 its foot.
    double x0, y0, x1, y1;
};

struct Glyph {
    char letter;
    std::vector<Stroke> strokes;
};

const std::vector<Glyph>& Glyphs() {
    static const std::vector<Glyph> glyphs = {
        {'M', {{0, 6, 0, 0}, {0, 0, 2, 3.5}, {2, 3.5, 4, 0}, {4, 0, 4, 6}}},
        {'O', {{1, 0, 3, 0}, {3, 0, 4, 1.5}, {4, 1.5, 4, 4.5}, {4, 4.5, 3, 6}, {3, 6, 1, 6}, {1, 6, 0, 4.5},
               {0, 4.5, 0, 1.5}, {0, 1.5, 1, 0}}},
        {'R', {{0, 6, 0, 0}, {0, 0, 3, 0}, {3, 0, 4, 1}, {4, 1, 4, 2}, {4, 2, 3, 3}, {3, 3, 0, 3}, {1.5, 3, 4, 6}}},
        {'V', {{0, 0, 2, 6}, {2, 6, 4, 0}}},
        {'I', {{2, 0, 2, 6}, {1, 0, 3, 0}, {1, 6, 3, 6}}},
        {'N', {{0, 6, 0, 0}, {0, 0, 4, 6}, {4, 6, 4, 0}}},
        {'T', {{0, 0, 4, 0}, {2, 0, 2, 6}}},
        {'A', {{0, 6, 2, 0}, {2, 0, 4, 6}, {0.8, 3.8, 3.2, 3.8}}},
        {'Z', {{0, 0, 4, 0}, {4, 0, 0, 6}, {0, 6, 4, 6}}},
        {'K', {{0, 0, 0, 6}, {4, 0, 0, 3.6}, {1.3, 2.6, 4, 6}}},
        {'X', {{0, 0, 4, 6}, {4, 0, 0, 6}}},
        {'W', {{0, 0, 1, 6}, {1, 6, 2, 2}, {2, 2, 3, 6}, {3, 6, 4, 0}}},
        {'Y', {{0, 0, 2, 3}, {4, 0, 2, 3}, {2, 3, 2, 6}}},
        {'4', {{3, 6, 3, 0}, {3, 0, 0, 4}, {0, 4, 4, 4}}},
        {'7', {{0, 0, 4, 0}, {4, 0, 1.5, 6}}},
    };
    return glyphs;
}

// The step of 5.5 units is a 4-unit letter plus a gap of 1.5. A character with no entry in Glyphs
// draws nothing but still takes its step.
void DrawText(PngPicture& picture, const char* text, double x, double y, double unit, double halfWidth, Colour colour) {
    for (const char* c = text; *c != '\0'; ++c, x += 5.5 * unit) {
        for (const Glyph& glyph : Glyphs()) {
            if (glyph.letter != *c) continue;
            for (const Stroke& s : glyph.strokes) {
                StrokeSegment(picture, x + s.x0 * unit, y + s.y0 * unit, x + s.x1 * unit, y + s.y1 * unit, halfWidth,
                              colour);
            }
        }
    }
}

// Integer division repeats each source pixel: at factor 4 and region.x 100, target columns 0 to 3
// read column 100, and 4 to 7 read 101. Samples are indexed without Plot's clipping, so the region
// must lie within `from` and the enlarged block within `to`.
void CopyScaled(const PngPicture& from, ZoomRegion region, uint32_t factor, PngPicture& to, uint32_t atX,
                uint32_t atY) {
    for (uint32_t y = 0; y < region.height * factor; ++y) {
        for (uint32_t x = 0; x < region.width * factor; ++x) {
            const size_t source = (size_t{region.y + y / factor} * from.width + region.x + x / factor) * 3;
            const size_t target = (size_t{atY + y} * to.width + atX + x) * 3;
            for (size_t c = 0; c < 3; ++c) to.samples[target + c] = from.samples[source + c];
        }
    }
}

// The frame runs one pixel outside the region, leaving the region's own pixels visible; counting
// from -1 up to and including the width or height closes the corners.
void OutlineRegion(PngPicture& picture, int64_t x, int64_t y, int64_t width, int64_t height, Colour colour) {
    for (int64_t i = -1; i <= width; ++i) {
        Plot(picture, x + i, y - 1, colour);
        Plot(picture, x + i, y + height, colour);
    }
    for (int64_t i = -1; i <= height; ++i) {
        Plot(picture, x - 1, y + i, colour);
        Plot(picture, x + width, y + i, colour);
    }
}

constexpr Colour kSheet{96, 96, 96};
constexpr Colour kLabel{245, 245, 245};
constexpr Colour kMark{255, 150, 0};

// A label in the sheet's own bitmap font, its cell's top left at (x, y).
void DrawLabel(PngPicture& picture, std::u32string_view text, uint32_t x, uint32_t y, uint32_t scale) {
    for (const char32_t character : text) {
        // A character the font lacks gives nullptr: the row loop is skipped, but x still moves on.
        const morvinta::Glyph* glyph = morvinta::FindGlyph(character);
        for (uint32_t row = 0; glyph != nullptr && row < morvinta::kGlyphHeight; ++row) {
            for (uint32_t column = 0; column < morvinta::kGlyphWidth; ++column) {
                if (!morvinta::GlyphInk(*glyph, column, row)) continue;
                for (uint32_t dy = 0; dy < scale; ++dy) {
                    for (uint32_t dx = 0; dx < scale; ++dx) {
                        Plot(picture, x + column * scale + dx, y + row * scale + dy, kLabel);
                    }
                }
            }
        }
        x += morvinta::kGlyphAdvance * scale;
    }
}

}  // namespace

PngPicture DrawDemoPicture() {
    PngPicture picture = BlankPicture(kWidth, kHeight, kPaper);
    // A star of lines, one every 7.5 degrees, so that every direction shows.
    const double cx = 92, cy = 92, pi = 3.14159265358979323846;
    // Lines start 18 pixels from the centre, where neighbours are about 2.4 pixels apart and
    // strokes 1.5 wide, so paper still shows between them; starting much further in would merge
    // them.
    for (int i = 0; i < 48; ++i) {
        const double angle = pi * i / 24.0;
        StrokeSegment(picture, cx + 18 * std::cos(angle), cy + 18 * std::sin(angle), cx + 84 * std::cos(angle),
                      cy + 84 * std::sin(angle), 0.75, kInk);
    }
    FillRing(picture, 282, 78, 24, 27, kInk);
    FillRing(picture, 282, 78, 44, 47.5, kInk);
    FillRing(picture, 282, 78, 0, 13, kRed);
    StrokeSegment(picture, 206, 150, 366, 126, 1.6, kBlue);
    StrokeSegment(picture, 206, 132, 366, 156, 1.6, kBlue);
    DrawText(picture, "MORVINTA", 14, 196, 5.5, 1.3, kInk);
    DrawText(picture, "ZAK4W7XY", 210, 178, 3.5, 1.0, kBlue);
    return picture;
}

// A piece of the star, 96 x 64 pixels, which enlarged four times is again 384 x 256, the size of
// the whole demo picture.
ZoomRegion DemoZoomRegion() { return ZoomRegion{100, 26, kWidth / kZoomFactor, kHeight / kZoomFactor}; }

// For panels of 384 x 256 the columns start at 8, 400 and 792, the panels at row 30, the zoom
// label at 294 and the enlarged regions at 316, on a sheet of 1184 x 580. The zoomed height comes
// from the fixed region, not panelHeight, and the 384-pixel zoom fits its column only when
// panelWidth is at least that.
ComparisonLayout LayComparison(uint32_t panelWidth, uint32_t panelHeight) {
    constexpr uint32_t kGap = 8, kLabelScale = 2, kLabelGap = 4;
    const uint32_t labelHeight = morvinta::kGlyphHeight * kLabelScale;
    const uint32_t zoomHeight = DemoZoomRegion().height * kZoomFactor;
    ComparisonLayout layout{};
    layout.labelScale = kLabelScale;
    for (uint32_t i = 0; i < 3; ++i) layout.panelX[i] = kGap + i * (panelWidth + kGap);
    layout.labelY = kGap;
    layout.panelY = layout.labelY + labelHeight + kLabelGap;
    layout.zoomLabelY = layout.panelY + panelHeight + kGap;
    layout.zoomY = layout.zoomLabelY + labelHeight + kLabelGap;
    layout.width = 4 * kGap + 3 * panelWidth;
    layout.height = layout.zoomY + zoomHeight + kGap;
    return layout;
}

PngPicture ComposeComparison(const PngPicture& input, const PngPicture& output, const PngPicture& edges) {
    const uint32_t w = input.width, h = input.height;
    const ZoomRegion region = DemoZoomRegion();
    const ComparisonLayout layout = LayComparison(w, h);
    PngPicture sheet = BlankPicture(layout.width, layout.height, kSheet);
    const PngPicture* panels[3] = {&input, &output, &edges};
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t x = layout.panelX[i];
        DrawLabel(sheet, kPanelLabels[i], x, layout.labelY, layout.labelScale);
        CopyScaled(*panels[i], ZoomRegion{0, 0, w, h}, 1, sheet, x, layout.panelY);
        CopyScaled(*panels[i], region, kZoomFactor, sheet, x, layout.zoomY);
        // Comes after the panel copy, which would overwrite it. The enlarged part is read from the
        // source picture, so the frame doesn't show there. In the first column it lies on columns
        // 107 and 204, rows 55 and 120.
        OutlineRegion(sheet, x + region.x, layout.panelY + region.y, region.width, region.height, kMark);
    }
    DrawLabel(sheet, kZoomLabel, layout.panelX[0], layout.zoomLabelY, layout.labelScale);
    return sheet;
}
