// Text metrics of the layout text path, read from "_N1G" fonts: the
// reference cell (the glyph of U+3042), line heights, the measured width of
// a run of characters, line counting, and the alignment code of the text
// quad writer.
//
// Glyph bytes: 0 cell width, 1 cell height, 3 vertical offset (signed),
// 4 advance (signed). Sub-font indices select the font's sub-fonts
// (clamped below the count, except where stated).
//
// Thread rules: pure functions over a read-only font.
#pragma once
#include <cstdint>

namespace qmgl::scl {

class CN1GFont;

// The character whose glyph is the reference cell.
constexpr char16_t kReferenceCellCharacter = u'\u3042';
// The character whose height is the line height of a font without it.
constexpr char16_t kLineHeightFallbackCharacter = u'M';

struct S_CELL_SIZE {
    float width;
    float height;
};

// Cell width x scale X and cell height x scale Y of the reference glyph.
S_CELL_SIZE GetReferenceCellSize(const CN1GFont* font, uint32_t subFont, float scaleX, float scaleY);
// trunc(reference cell height x scale Y + line spacing); the height of 'M'
// in place of the cell's when the sub-font lacks the reference character.
int32_t GetFontLineHeight(const CN1GFont* font, uint32_t subFont, float scaleY, int32_t lineSpacing);
// (h + (o < h ? h - o : 0)) x scale Y + line spacing, rounded half away from
// zero (h the cell height, o the vertical offset of the code unit's glyph).
int32_t GetGlyphLineHeight(const CN1GFont* font, uint32_t subFont, char16_t codeUnit, float scaleY,
                           int32_t lineSpacing);

// Width of a zero-terminated run of code units, each with its sub-font:
// the sum of trunc(scale X / s x advance), times s, rounded half away from
// zero, plus spacing x (count - 1), where s is the second scale when
// switched on, else 1. A sub-font index not below the font's count ends the
// measure with spacing x (count - 1) - 1.
int32_t MeasureText(const char16_t* units, const int32_t* subFonts, const CN1GFont* font, float scaleX,
                    int32_t spacing, float secondScale, bool secondScaleOn);
// The same sum in floating point, times s, rounded up, plus the spacing;
// -1 as the sum for a bad sub-font index.
int32_t MeasureTextCeil(const char16_t* units, const int32_t* subFonts, const CN1GFont* font, float scaleX,
                        int32_t spacing, float secondScale, bool secondScaleOn);

// 1 + the number of LF or CR (a CR consumes the code unit after it); 0 for null.
int32_t CountTextLines(const char16_t* text);

// The text quad writer's alignment (0-8) of an alignment byte (high nibble
// horizontal, low nibble vertical): 0x00 5, 0x01 1, 0x02 6, 0x10 3, 0x12 4,
// 0x20 7, 0x21 2, 0x22 8, anything else 0.
int32_t GetAlignmentCode(uint8_t alignment);

}  // namespace qmgl::scl
