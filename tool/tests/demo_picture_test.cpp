// The comparison sheet of the demo: its labels, in the tool's own bitmap
// font, sit above the pictures without touching them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bitmap_font.h"
#include "demo_picture.h"


namespace {

TEST(BitmapFont, GlyphsAreWellFormedAndCoverTheLabels) {
    std::set<char32_t> seen;
    for (const morvinta::Glyph& glyph : morvinta::AllGlyphs()) {
        SCOPED_TRACE(static_cast<uint32_t>(glyph.character));
        EXPECT_TRUE(seen.insert(glyph.character).second) << "drawn twice";
        for (const char* row : glyph.rows) {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(std::string(row).find_first_not_of("#."), std::string::npos) << row;
            EXPECT_EQ(std::string(row).size(), morvinta::kGlyphWidth) << row;
        }
    }
    for (char32_t c = U'a'; c <= U'z'; ++c) EXPECT_NE(morvinta::FindGlyph(c), nullptr);
    for (char32_t c = U'0'; c <= U'9'; ++c) EXPECT_NE(morvinta::FindGlyph(c), nullptr);
    for (const char32_t* label : kPanelLabels) EXPECT_TRUE(morvinta::FontCovers(label));
    EXPECT_TRUE(morvinta::FontCovers(kZoomLabel));
    EXPECT_FALSE(morvinta::FontCovers(U"input?"));
}

// Pixels of ink in a label drawn at a scale, counted from the font.
uint32_t InkOf(std::u32string_view text, uint32_t scale) {
    uint32_t ink = 0;
    for (const char32_t c : text) {
        for (uint32_t row = 0; row < morvinta::kGlyphHeight; ++row) {
            for (uint32_t column = 0; column < morvinta::kGlyphWidth; ++column) {
                ink += morvinta::GlyphInk(*morvinta::FindGlyph(c), column, row) ? scale * scale : 0;
            }
        }
    }
    return ink;
}

// One sample triple of a picture.
struct Rgb {
    uint16_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

Rgb At(const PngPicture& picture, uint32_t x, uint32_t y) {
    const uint16_t* p = &picture.samples[(size_t{y} * picture.width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
}

// The pixel lies on the frame drawn around the zoom region of a panel.
bool OnOutline(uint32_t x, uint32_t y, ZoomRegion r) {
    const bool acrossX = x + 1 >= r.x && x <= r.x + r.width, acrossY = y + 1 >= r.y && y <= r.y + r.height;
    return (acrossX && (y + 1 == r.y || y == r.y + r.height)) || (acrossY && (x + 1 == r.x || x == r.x + r.width));
}

TEST(DemoPicture, ComparisonShowsEachPictureUnderItsLabel) {
    const PngPicture input = DrawDemoPicture();
    // Three different panels, so that a column showing the wrong one is seen.
    PngPicture output = input, edges = input;
    for (uint16_t& s : output.samples) s = static_cast<uint16_t>(255 - s);
    for (uint16_t& s : edges.samples) s = static_cast<uint16_t>(s / 2);
    const PngPicture* panels[3] = {&input, &output, &edges};
    const PngPicture sheet = ComposeComparison(input, output, edges);
    const ComparisonLayout layout = LayComparison(input.width, input.height);
    const ZoomRegion region = DemoZoomRegion();
    ASSERT_EQ(sheet.width, layout.width);
    ASSERT_EQ(sheet.height, layout.height);

    const uint32_t labelHeight = morvinta::kGlyphHeight * layout.labelScale;
    const Rgb sheetGrey = At(sheet, 0, 0);
    uint32_t mismatches = 0, strayInk = 0;
    uint32_t labelInk[4] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t x0 = layout.panelX[i];
        for (uint32_t y = 0; y < input.height; ++y) {
            for (uint32_t x = 0; x < input.width; ++x) {
                if (OnOutline(x, y, region)) continue;
                mismatches += !(At(sheet, x0 + x, layout.panelY + y) == At(*panels[i], x, y));
            }
        }
        for (uint32_t y = 0; y < region.height * kZoomFactor; ++y) {
            for (uint32_t x = 0; x < region.width * kZoomFactor; ++x) {
                const Rgb source = At(*panels[i], region.x + x / kZoomFactor, region.y + y / kZoomFactor);
                mismatches += !(At(sheet, x0 + x, layout.zoomY + y) == source);
            }
        }
    }
    EXPECT_EQ(mismatches, 0u);

    // Above each column its label, within the column's width; the zoom label
    // above the first enlarged region; everything else between the pictures
    // is the sheet's grey.
    for (uint32_t y = 0; y < sheet.height; ++y) {
        for (uint32_t x = 0; x < sheet.width; ++x) {
            bool inPicture = false;
            for (uint32_t i = 0; i < 3; ++i) {
                const bool inColumn = x + 1 >= layout.panelX[i] && x <= layout.panelX[i] + input.width;
                inPicture |= inColumn && y + 1 >= layout.panelY && y <= layout.panelY + input.height;
                inPicture |= inColumn && y >= layout.zoomY && y < layout.zoomY + region.height * kZoomFactor;
            }
            if (inPicture || At(sheet, x, y) == sheetGrey) continue;
            int label = -1;
            if (y >= layout.labelY && y < layout.labelY + labelHeight) {
                for (uint32_t i = 0; i < 3; ++i) {
                    const uint32_t width = morvinta::TextWidth(kPanelLabels[i], layout.labelScale);
                    if (x >= layout.panelX[i] && x < layout.panelX[i] + width) label = static_cast<int>(i);
                }
            } else if (y >= layout.zoomLabelY && y < layout.zoomLabelY + labelHeight && x >= layout.panelX[0] &&
                       x < layout.panelX[0] + morvinta::TextWidth(kZoomLabel, layout.labelScale)) {
                label = 3;
            }
            if (label < 0) {
                ++strayInk;
            } else {
                ++labelInk[label];
            }
        }
    }
    // Each label whole: no picture drawn over it, none drawn twice.
    EXPECT_EQ(strayInk, 0u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(labelInk[i], InkOf(kPanelLabels[i], layout.labelScale)) << i;
    EXPECT_EQ(labelInk[3], InkOf(kZoomLabel, layout.labelScale));
    EXPECT_LE(morvinta::TextWidth(kZoomLabel, layout.labelScale), input.width);
}

}  // namespace
