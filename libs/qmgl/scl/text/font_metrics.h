// Font face metrics under the names the layout system and its text jobs
// use: thin forwards to text_metrics.h, plus line measurement and the
// glyph-type test of a font. A face index selects a sub-font of the font;
// everything reads the loaded font in place (validated at load, see
// n1g_font.h) and allocates nothing.
#pragma once
#include <cstdint>

#include "qmgl/scl/text/text_metrics.h"

namespace qmgl::scl {

class CN1GFont;

inline S_CELL_SIZE GetReferenceGlyphSize(const CN1GFont* font, uint32_t face, float scaleX, float scaleY)
{
    return GetReferenceCellSize(font, face, scaleX, scaleY);
}
inline int32_t GetGlyphVerticalExtent(const CN1GFont* font, uint32_t face, char16_t code, float scale, int32_t offset)
{
    return GetGlyphLineHeight(font, face, code, scale, offset);
}
inline int32_t GetLineHeight(const CN1GFont* font, uint32_t face, float scale, int32_t offset)
{
    return GetFontLineHeight(font, face, scale, offset);
}
inline int32_t MeasureString(const char16_t* text, const int32_t* faces, const CN1GFont* font, float scale,
                             int32_t spacing, float fittingScale, bool fitting)
{
    return MeasureText(text, faces, font, scale, spacing, fittingScale, fitting);
}
inline int32_t MeasureStringCeil(const char16_t* text, const int32_t* faces, const CN1GFont* font, float scale,
                                 int32_t spacing, float fittingScale, bool fitting)
{
    return MeasureTextCeil(text, faces, font, scale, spacing, fittingScale, fitting);
}
inline int32_t CountLines(const char16_t* text)
{
    return CountTextLines(text);
}

// Width of `count` characters in one face: the sum of trunc(scale x advance).
// A face index outside the font gives 0.
int32_t MeasureTextRun(const CN1GFont* font, int32_t face, float scale, const char16_t* text, int32_t count);
// Line `line` of the text (breaks as CountLines counts them; a negative
// index takes the whole text): spacing x (characters - 1) plus its run
// width; 0 for an empty line or a line past the last.
int32_t MeasureLine(const char16_t* text, const CN1GFont* font, int32_t face, float scale, int32_t spacing,
                    int32_t line);
// 1 when the first face stores the glyph of '!' with glyph type 2, else 0
// (0 for a font without faces).
uint8_t IsGlyphType2Font(const CN1GFont* font);

}  // namespace qmgl::scl
