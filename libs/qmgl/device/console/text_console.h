// A small text console: characters of a fixed-cell font texture (a grid of 16
// columns; character c at column c & 15, row c >> 4) laid out in cells from
// an origin, wrapping at a fixed number of columns. The console only decides
// what goes where; the quads and the font binding go to an
// ITextConsoleTarget (the device's 2D recording), so it can be used and
// tested without one. Used on the thread that records the display list.
#pragma once
#include <cstdint>

namespace qmgl {

class CTextureSet;

// One character cell to draw: pixel rectangle, texture rectangle, colour.
struct S_TEXT_QUAD {
    int32_t x0, y0, x1, y1;
    float u0, v0, u1, v1;
    uint32_t colour;
};

// Where a console's drawing goes.
class ITextConsoleTarget {
public:
    virtual ~ITextConsoleTarget() = default;
    // Binds texture `row` of `set` (none when the row is outside it) to pixel slot 0.
    virtual void BindFontTexture(CTextureSet* set, int32_t row) = 0;
    // One screen quad at the current 2D depth.
    virtual void DrawQuad(const S_TEXT_QUAD& quad) = 0;
    // A one-pixel line at the current 2D depth (the input line's cursor).
    virtual void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour)
    {
        (void)x0, (void)y0, (void)x1, (void)y1, (void)colour;
    }
    // Selects a 2D pixel program by index (no override); returns the index
    // selected before, so that a caller can put it back.
    virtual uint32_t Select2DPixelShader(uint32_t index) { return index; }
    // Whole hertz of the display, for the input line's cursor blink (0: unknown).
    virtual uint32_t GetRefreshRate() const { return 0; }
};

class CTextConsole {
public:
    CTextConsole() = default;

    // Glyph size from the cell and texture sizes.
    void Initialize(ITextConsoleTarget* target, int32_t originX, int32_t originY, int32_t columnsPerLine,
                    int32_t textureWidth, int32_t textureHeight, int32_t cellWidth, int32_t cellHeight,
                    CTextureSet* fontSet, int32_t fontRow);
    // A 16 x 8 glyph grid with cells half as wide as high.
    void InitializeFixedFont(ITextConsoleTarget* target, int32_t originX, int32_t originY, int32_t columnsPerLine,
                             int32_t cellHeight, CTextureSet* fontSet, int32_t fontRow);
    // Layout only: no target, no font.
    void InitializeLayout(int32_t originX, int32_t originY, int32_t columnsPerLine, int32_t cellHeight);
    void InitializeLayout(int32_t originX, int32_t originY, int32_t columnsPerLine, int32_t cellWidth,
                          int32_t cellHeight);

    void PutChar(char character);
    void Print(const char* text);
    void PrintLine(const char* text);
    // As Print, for `length` characters that need no terminator.
    void Write(const char* text, uint32_t length);
    // Formats into 1,024 bytes; longer texts are cut at 1,023 characters.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetColor(uint32_t printable) { m_printableColour = printable; }
    void SetColors(uint32_t printable, uint32_t other)
    {
        m_printableColour = printable;
        m_otherColour = other;
    }
    // The solid glyph (column 15, row 7) in one cell at a pixel position.
    void DrawCursorBlock(int32_t x, int32_t y);

    void SaveCursor();
    void RestoreCursor();
    // One level each: a push while one is pending returns false.
    bool PushOrigin(int32_t originX, int32_t originY);
    bool PopOrigin();
    bool PushCharacterRange(int8_t first, int8_t last);
    bool PopCharacterRange();

    int32_t GetLine() const { return m_line; }
    int32_t GetColumn() const { return m_column; }
    void SetCursor(int32_t line, int32_t column)
    {
        m_line = line;
        m_column = column;
    }
    int32_t GetOriginX() const { return m_originX; }
    int32_t GetOriginY() const { return m_originY; }
    int32_t GetCellWidth() const { return m_cellWidth; }
    int32_t GetCellHeight() const { return m_cellHeight; }
    int32_t GetColumnsPerLine() const { return m_columnsPerLine; }
    uint32_t GetPrintableColour() const { return m_printableColour; }
    uint32_t GetOtherColour() const { return m_otherColour; }
    ITextConsoleTarget* GetTarget() const { return m_target; }

private:
    void BindFont();
    void Layout(int32_t originX, int32_t originY, int32_t columnsPerLine, int32_t cellWidth, int32_t cellHeight);

    int32_t m_line = 0;
    int32_t m_column = 0;
    int32_t m_columnsPerLine = 1;
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    int32_t m_cellWidth = 0;
    int32_t m_cellHeight = 0;
    float m_glyphWidth = 0.0f;
    float m_glyphHeight = 0.0f;
    int32_t m_savedLine = 0;
    int32_t m_savedColumn = 0;
    uint32_t m_printableColour = 0xFFFFFFFFu;
    uint32_t m_otherColour = 0xFFFFFFFFu;
    CTextureSet* m_fontSet = nullptr;
    int32_t m_fontRow = 0;
    ITextConsoleTarget* m_target = nullptr;
    int32_t m_savedOriginX = 0;
    int32_t m_savedOriginY = 0;
    int32_t m_savedOriginLine = 0;
    int32_t m_savedOriginColumn = 0;
    bool m_originSaved = false;
    int8_t m_savedFirst = 0x20;
    int8_t m_savedLast = 0x7F;
    bool m_rangeSaved = false;
    int8_t m_firstDrawn = 0x20;
    int8_t m_lastDrawn = 0x7F;
};

}  // namespace qmgl
