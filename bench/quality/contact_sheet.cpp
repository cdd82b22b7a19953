/*
 * Builds a sheet that shows the same crop of several pictures side by side, enlarged, with one
 * labelled row for each entry. The crop search finds the window where a scene's input differs most
 * from its truth, and the composer copies whatever crop a row carries out of each of its pictures.
 * Text and panels both reach the sheet through one bounds-checked pixel writer.
 */
#include "contact_sheet.h"

#include <cstdlib>
#include <string>

#include "bitmap_font.h"

namespace morvinta::quality {
namespace {

constexpr int32_t kMargin = 10;
constexpr int32_t kGap = 6;
constexpr int32_t kLabelScale = 2;
constexpr int32_t kLabelHeight = static_cast<int32_t>(morvinta::kGlyphHeight) * kLabelScale + 6;
constexpr int32_t kPanel = kCropSize * kCropZoom;
constexpr uint8_t kSheet[3] = {64, 64, 64};
constexpr uint8_t kLabel[3] = {240, 240, 240};

// Pixels outside the picture are dropped, so a label too long for the sheet is cut off at its
// edge.
void Put(Picture& p, int32_t x, int32_t y, const uint8_t rgb[3]) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    uint8_t* at = &p.rgb[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 3];
    at[0] = rgb[0];
    at[1] = rgb[1];
    at[2] = rgb[2];
}

std::u32string Wide(const std::string& text) {
    std::u32string wide;
    // Going through unsigned char keeps bytes above 127 from being sign-extended where char is
    // signed: 0xE9 stays 0xE9.
    for (char c : text) wide += static_cast<char32_t>(static_cast<unsigned char>(c));
    return wide;
}

void DrawText(Picture& p, const std::string& text, int32_t x, int32_t y) {
    for (char32_t c : Wide(text)) {
        const morvinta::Glyph* glyph = morvinta::FindGlyph(c);
        for (uint32_t row = 0; glyph != nullptr && row < morvinta::kGlyphHeight; ++row) {
            for (uint32_t column = 0; column < morvinta::kGlyphWidth; ++column) {
                if (!morvinta::GlyphInk(*glyph, column, row)) continue;
                for (int32_t dy = 0; dy < kLabelScale; ++dy) {
                    for (int32_t dx = 0; dx < kLabelScale; ++dx) {
                        Put(p, x + static_cast<int32_t>(column) * kLabelScale + dx,
                            y + static_cast<int32_t>(row) * kLabelScale + dy, kLabel);
                    }
                }
            }
        }
        // The position advances even when no glyph was found, so an unknown character leaves a
        // blank of normal width.
        x += static_cast<int32_t>(morvinta::kGlyphAdvance) * kLabelScale;
    }
}

}  // namespace

const std::vector<std::string>& SheetColumns() {
    static const std::vector<std::string> columns = {"input", "truth", "default", "best preset", "best peer"};
    return columns;
}

// Sums the absolute differences over all three channels for windows placed every 4 pixels. Offsets
// come from the truth's width, so the input must have the same dimensions.
Region MostAliasedCrop(const TestScene& scene) {
    const Picture& t = scene.truth;
    Region best{"crop", 0, 0, kCropSize, kCropSize};
    // Starting below zero lets the first window win even when the pictures are identical. If no
    // window fits, the crop stays at 0, 0.
    int64_t bestError = -1;
    for (int32_t y = 0; y + kCropSize <= t.height; y += 4) {
        for (int32_t x = 0; x + kCropSize <= t.width; x += 4) {
            int64_t error = 0;
            for (int32_t j = y; j < y + kCropSize; ++j) {
                for (int32_t i = x; i < x + kCropSize; ++i) {
                    const size_t at = (static_cast<size_t>(j) * static_cast<size_t>(t.width) + static_cast<size_t>(i)) * 3;
                    for (size_t c = 0; c < 3; ++c) error += std::abs(static_cast<int32_t>(t.rgb[at + c]) - scene.input.rgb[at + c]);
                }
            }
            // The strict comparison keeps the first of equal windows, topmost and then leftmost.
            if (error > bestError) {
                bestError = error;
                best.x = x;
                best.y = y;
            }
        }
    }
    return best;
}

Picture ComposeSheet(const std::vector<SheetRow>& rows, const std::vector<std::string>& labels) {
    const int32_t columns = static_cast<int32_t>(labels.size());
    // Gaps lie only between panels: five labels give five panels, four gaps and two margins, or 5
    // * kPanel + 44 pixels.
    const int32_t width = 2 * kMargin + columns * kPanel + (columns - 1) * kGap;
    const int32_t rowHeight = kLabelHeight + kPanel + kGap;
    const int32_t height = kMargin + kLabelHeight + static_cast<int32_t>(rows.size()) * rowHeight + kMargin;
    Picture sheet = BlankPicture(width, height, kSheet[0], kSheet[1], kSheet[2]);
    for (int32_t c = 0; c < columns; ++c) DrawText(sheet, labels[static_cast<size_t>(c)], kMargin + c * (kPanel + kGap), kMargin);
    for (size_t r = 0; r < rows.size(); ++r) {
        const SheetRow& row = rows[r];
        const int32_t top = kMargin + kLabelHeight + static_cast<int32_t>(r) * rowHeight;
        DrawText(sheet, row.label, kMargin, top);
        // Panels are matched to labels by index. A short row or a null panel leaves the sheet's
        // background showing, and panels beyond the last label are ignored.
        for (int32_t c = 0; c < columns && static_cast<size_t>(c) < row.panels.size(); ++c) {
            const Picture* from = row.panels[static_cast<size_t>(c)];
            if (from == nullptr) continue;
            const int32_t left = kMargin + c * (kPanel + kGap), panelTop = top + kLabelHeight;
            for (int32_t y = 0; y < kPanel; ++y) {
                for (int32_t x = 0; x < kPanel; ++x) {
                    // Integer division repeats each source pixel kCropZoom times in both
                    // directions; at a zoom of 3, x from 0 to 2 would read the crop's first
                    // column. The crop must lie inside every panel's picture, because Put checks
                    // only the destination.
                    const size_t at = (static_cast<size_t>(row.crop.y + y / kCropZoom) * static_cast<size_t>(from->width) +
                                       static_cast<size_t>(row.crop.x + x / kCropZoom)) * 3;
                    Put(sheet, left + x, panelTop + y, &from->rgb[at]);
                }
            }
        }
    }
    return sheet;
}

}  // namespace morvinta::quality
