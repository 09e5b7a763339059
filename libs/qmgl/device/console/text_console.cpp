#include "qmgl/device/console/text_console.h"

#include <cstdarg>
#include <cstdio>

namespace qmgl {

void CTextConsole::Layout(int32_t originX, int32_t originY, int32_t columnsPerLine, int32_t cellWidth,
                          int32_t cellHeight)
{
    m_originX = originX;
    m_originY = originY;
    // A console narrower than one cell would wrap before every character.
    m_columnsPerLine = columnsPerLine > 0 ? columnsPerLine : 1;
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    m_line = 0;
    m_column = 0;
    m_savedLine = 0;
    m_savedColumn = 0;
}

void CTextConsole::Initialize(ITextConsoleTarget* target, int32_t originX, int32_t originY, int32_t columnsPerLine,
                              int32_t textureWidth, int32_t textureHeight, int32_t cellWidth, int32_t cellHeight,
                              CTextureSet* fontSet, int32_t fontRow)
{
    Layout(originX, originY, columnsPerLine, cellWidth, cellHeight);
    m_target = target;
    m_fontSet = fontSet;
    m_fontRow = fontRow;
    m_glyphWidth = textureWidth != 0 ? static_cast<float>(cellWidth) / static_cast<float>(textureWidth) : 0.0f;
    m_glyphHeight = textureHeight != 0 ? static_cast<float>(cellHeight) / static_cast<float>(textureHeight) : 0.0f;
}

void CTextConsole::InitializeFixedFont(ITextConsoleTarget* target, int32_t originX, int32_t originY,
                                       int32_t columnsPerLine, int32_t cellHeight, CTextureSet* fontSet,
                                       int32_t fontRow)
{
    Layout(originX, originY, columnsPerLine, cellHeight / 2, cellHeight);
    m_target = target;
    m_fontSet = fontSet;
    m_fontRow = fontRow;
    m_glyphWidth = 1.0f / 16.0f;
    m_glyphHeight = 1.0f / 8.0f;
}

void CTextConsole::InitializeLayout(int32_t originX, int32_t originY, int32_t columnsPerLine, int32_t cellHeight)
{
    Layout(originX, originY, columnsPerLine, cellHeight / 2, cellHeight);
}

void CTextConsole::InitializeLayout(int32_t originX, int32_t originY, int32_t columnsPerLine, int32_t cellWidth,
                                    int32_t cellHeight)
{
    Layout(originX, originY, columnsPerLine, cellWidth, cellHeight);
}

void CTextConsole::PutChar(char character)
{
    if (character == '\n') {
        ++m_line;
        m_column = 0;
        return;
    }
    if (m_column >= m_columnsPerLine) {
        ++m_line;
        m_column = 0;
    }
    const auto code = static_cast<int8_t>(character);
    if (m_target != nullptr && code >= m_firstDrawn && code <= m_lastDrawn) {
        const auto glyph = static_cast<uint8_t>(character);
        S_TEXT_QUAD quad;
        quad.x0 = m_originX + m_column * m_cellWidth;
        quad.y0 = m_originY + m_line * m_cellHeight;
        quad.x1 = quad.x0 + m_cellWidth;
        quad.y1 = quad.y0 + m_cellHeight;
        quad.u0 = static_cast<float>(glyph & 15) * m_glyphWidth;
        quad.v0 = static_cast<float>(glyph >> 4) * m_glyphHeight;
        quad.u1 = quad.u0 + m_glyphWidth;
        quad.v1 = quad.v0 + m_glyphHeight;
        quad.colour = glyph >= 0x20 && glyph <= 0x7E ? m_printableColour : m_otherColour;
        m_target->DrawQuad(quad);
    }
    ++m_column;
}

void CTextConsole::BindFont()
{
    if (m_target != nullptr && m_fontSet != nullptr)
        m_target->BindFontTexture(m_fontSet, m_fontRow);
}

void CTextConsole::Print(const char* text)
{
    if (text == nullptr)
        return;
    BindFont();
    for (; *text != '\0'; ++text)
        PutChar(*text);
}

void CTextConsole::Write(const char* text, uint32_t length)
{
    if (text == nullptr)
        return;
    BindFont();
    for (uint32_t n = 0; n < length; ++n)
        PutChar(text[n]);
}

void CTextConsole::PrintLine(const char* text)
{
    Print(text);
    ++m_line;
    m_column = 0;
}

void CTextConsole::Printf(const char* format, ...)
{
    if (format == nullptr)
        return;
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (written < 0)
        return;
    Print(buffer);
}

void CTextConsole::DrawCursorBlock(int32_t x, int32_t y)
{
    if (m_target == nullptr)
        return;
    BindFont();
    S_TEXT_QUAD quad;
    quad.x0 = x;
    quad.y0 = y;
    quad.x1 = x + m_cellWidth;
    quad.y1 = y + m_cellHeight;
    quad.u0 = 15.0f * m_glyphWidth;
    quad.v0 = 7.0f * m_glyphHeight;
    quad.u1 = quad.u0 + m_glyphWidth;
    quad.v1 = quad.v0 + m_glyphHeight;
    quad.colour = m_printableColour;
    m_target->DrawQuad(quad);
}

void CTextConsole::SaveCursor()
{
    m_savedLine = m_line;
    m_savedColumn = m_column;
}

void CTextConsole::RestoreCursor()
{
    m_line = m_savedLine;
    m_column = m_savedColumn;
}

bool CTextConsole::PushOrigin(int32_t originX, int32_t originY)
{
    if (m_originSaved)
        return false;
    m_savedOriginX = m_originX;
    m_savedOriginY = m_originY;
    m_savedOriginLine = m_line;
    m_savedOriginColumn = m_column;
    m_originSaved = true;
    m_originX = originX;
    m_originY = originY;
    m_line = 0;
    m_column = 0;
    return true;
}

bool CTextConsole::PopOrigin()
{
    if (!m_originSaved)
        return false;
    m_originX = m_savedOriginX;
    m_originY = m_savedOriginY;
    m_line = m_savedOriginLine;
    m_column = m_savedOriginColumn;
    m_originSaved = false;
    return true;
}

bool CTextConsole::PushCharacterRange(int8_t first, int8_t last)
{
    if (m_rangeSaved)
        return false;
    m_savedFirst = m_firstDrawn;
    m_savedLast = m_lastDrawn;
    m_rangeSaved = true;
    m_firstDrawn = first;
    m_lastDrawn = last;
    return true;
}

bool CTextConsole::PopCharacterRange()
{
    if (!m_rangeSaved)
        return false;
    m_firstDrawn = m_savedFirst;
    m_lastDrawn = m_savedLast;
    m_rangeSaved = false;
    return true;
}

}  // namespace qmgl
