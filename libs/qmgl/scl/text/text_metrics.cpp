#include "qmgl/scl/text/text_metrics.h"

#include <cmath>

#include "qmgl/scl/text/n1g_font.h"

namespace qmgl::scl {

S_CELL_SIZE GetReferenceCellSize(const CN1GFont* font, uint32_t subFont, float scaleX, float scaleY)
{
    if (font == nullptr)
        return {0.0f, 0.0f};
    const S_N1G_GLYPH glyph = font->GetGlyph(subFont, kReferenceCellCharacter);
    return {glyph.width * scaleX, glyph.height * scaleY};
}

int32_t GetFontLineHeight(const CN1GFont* font, uint32_t subFont, float scaleY, int32_t lineSpacing)
{
    // A font without the reference character measures its lines by 'M':
    // the layout and the pen of the drawing agree on one figure.
    if (font != nullptr && font->GetGlyphIndex(subFont, kReferenceCellCharacter) == 0) {
        const float height = static_cast<float>(font->GetGlyph(subFont, kLineHeightFallbackCharacter).height);
        return static_cast<int32_t>(height * scaleY + static_cast<float>(lineSpacing));
    }
    const S_CELL_SIZE cell = GetReferenceCellSize(font, subFont, 1.0f, scaleY);
    return static_cast<int32_t>(cell.height + static_cast<float>(lineSpacing));
}

int32_t GetGlyphLineHeight(const CN1GFont* font, uint32_t subFont, char16_t codeUnit, float scaleY,
                           int32_t lineSpacing)
{
    if (font == nullptr)
        return lineSpacing;
    const S_N1G_GLYPH glyph = font->GetGlyph(subFont, codeUnit);
    const int32_t h = glyph.height;
    const int32_t o = glyph.top;
    const float value = static_cast<float>(h + (o < h ? h - o : 0)) * scaleY + static_cast<float>(lineSpacing);
    return static_cast<int32_t>(std::round(value));
}

namespace {

int32_t StringLength16(const char16_t* units)
{
    int32_t count = 0;
    while (units[count] != 0)
        ++count;
    return count;
}

}  // namespace

int32_t MeasureText(const char16_t* units, const int32_t* subFonts, const CN1GFont* font, float scaleX,
                    int32_t spacing, float secondScale, bool secondScaleOn)
{
    if (units == nullptr || font == nullptr)
        return 0;
    const float s = secondScaleOn ? secondScale : 1.0f;
    const float factor = scaleX / s;
    int32_t sum = 0;
    // One pass: the units are counted as they are summed. The face's data is
    // looked up again only when the face changes.
    int32_t face = -1;
    const uint8_t* data = nullptr;
    int32_t count = 0;
    for (; units[count] != 0; ++count) {
        // No data yet also covers a first index of -1, the value `face` starts at.
        if (data == nullptr || subFonts[count] != face) {
            if (subFonts[count] < 0 || static_cast<uint32_t>(subFonts[count]) >= font->GetSubFontCount()) {
                count += StringLength16(units + count);
                return spacing * (count - 1) - 1;
            }
            face = subFonts[count];
            data = font->GetSubFontData(face);
        }
        sum += static_cast<int32_t>(factor * static_cast<float>(CN1GFont::AdvanceIn(data, units[count])));
    }
    const int32_t gaps = count > 0 ? count - 1 : 0;
    return static_cast<int32_t>(std::round(static_cast<float>(sum) * s)) + spacing * gaps;
}

int32_t MeasureTextCeil(const char16_t* units, const int32_t* subFonts, const CN1GFont* font, float scaleX,
                        int32_t spacing, float secondScale, bool secondScaleOn)
{
    if (units == nullptr || font == nullptr)
        return 0;
    const int32_t count = StringLength16(units);
    const int32_t gaps = count > 0 ? count - 1 : 0;
    const float s = secondScaleOn ? secondScale : 1.0f;
    float sum = 0.0f;
    for (int32_t n = 0; n < count; ++n) {
        if (subFonts[n] < 0 || static_cast<uint32_t>(subFonts[n]) >= font->GetSubFontCount())
            return -1 + spacing * gaps;
        sum += scaleX / s * static_cast<float>(font->GetGlyph(subFonts[n], units[n]).advance);
    }
    return static_cast<int32_t>(std::ceil(sum * s)) + spacing * gaps;
}

int32_t CountTextLines(const char16_t* text)
{
    if (text == nullptr)
        return 0;
    int32_t lines = 1;
    for (const char16_t* p = text; *p != 0; ++p) {
        if (*p == u'\n') {
            ++lines;
        } else if (*p == u'\r') {
            ++lines;
            if (p[1] == 0)
                break;
            ++p;  // a CR consumes the unit after it
        }
    }
    return lines;
}

int32_t GetAlignmentCode(uint8_t alignment)
{
    switch (alignment) {
    case 0x00: return 5;
    case 0x01: return 1;
    case 0x02: return 6;
    case 0x10: return 3;
    case 0x12: return 4;
    case 0x20: return 7;
    case 0x21: return 2;
    case 0x22: return 8;
    default: return 0;
    }
}

}  // namespace qmgl::scl
