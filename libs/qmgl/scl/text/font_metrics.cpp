#include "qmgl/scl/text/font_metrics.h"

#include "qmgl/scl/text/n1g_font.h"

namespace qmgl::scl {

int32_t MeasureTextRun(const CN1GFont* font, int32_t face, float scale, const char16_t* text, int32_t count)
{
    if (font == nullptr || text == nullptr || face < 0 || static_cast<uint32_t>(face) >= font->GetSubFontCount())
        return 0;
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += static_cast<int32_t>(scale * static_cast<float>(font->GetGlyph(face, text[i]).advance));
    return sum;
}

int32_t MeasureLine(const char16_t* text, const CN1GFont* font, int32_t face, float scale, int32_t spacing,
                    int32_t line)
{
    if (text == nullptr)
        return 0;
    const char16_t* p = text;
    for (int32_t skipped = 0; line >= 0 && skipped < line; ++skipped) {
        while (*p != 0 && *p != u'\r' && *p != u'\n')
            ++p;
        if (*p == 0)
            return 0;  // fewer lines than asked for
        if (*p == u'\r' && p[1] != 0)
            ++p;  // a CR takes the unit after it
        ++p;
    }
    int32_t count = 0;
    if (line < 0) {
        while (p[count] != 0)
            ++count;
    } else {
        while (p[count] != 0 && p[count] != u'\r' && p[count] != u'\n')
            ++count;
    }
    if (count == 0)
        return 0;
    return spacing * (count - 1) + MeasureTextRun(font, face, scale, p, count);
}

uint8_t IsGlyphType2Font(const CN1GFont* font)
{
    if (font == nullptr || font->GetSubFontCount() == 0)
        return 0;
    return font->GetGlyph(0, u'!').Encoding() == 2 ? 1 : 0;
}

}  // namespace qmgl::scl
