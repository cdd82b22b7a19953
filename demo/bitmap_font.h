// A small bitmap font of our own for the labels of the demo's comparison
// sheet and the quality benchmark's contact sheet: lower-case letters,
// digits, the space, the full stop, the comma, the hyphen and the
// multiplication sign, each on a cell of 5 x 9 pixels (rows 0 to 6 above the
// baseline, 7 and 8 for descenders).
#ifndef MORVINTA_DEMO_BITMAP_FONT_H
#define MORVINTA_DEMO_BITMAP_FONT_H

#include <cstdint>
#include <string_view>
#include <vector>

namespace morvinta {

constexpr uint32_t kGlyphWidth = 5;
constexpr uint32_t kGlyphHeight = 9;
constexpr uint32_t kGlyphAdvance = kGlyphWidth + 1;  // one blank column between characters

struct Glyph {
    char32_t character;
    // kGlyphHeight rows of kGlyphWidth characters: '#' ink, '.' paper.
    const char* rows[kGlyphHeight];
};

// The glyph of a character, or nullptr when the font has none.
const Glyph* FindGlyph(char32_t character);

// Every glyph of the font, for checks of its data.
const std::vector<Glyph>& AllGlyphs();

inline bool GlyphInk(const Glyph& glyph, uint32_t column, uint32_t row) { return glyph.rows[row][column] == '#'; }

// True when the font has a glyph for every character of the text.
bool FontCovers(std::u32string_view text);

// Width in pixels of the text drawn at a scale (each font pixel a square of
// scale x scale), without the blank column after the last character.
uint32_t TextWidth(std::u32string_view text, uint32_t scale);

}  // namespace morvinta

#endif  // MORVINTA_DEMO_BITMAP_FONT_H
