// Drawing the text input line: the text with a blinking cursor.
#include "qmgl/device/console/text_console.h"
#include "qmgl/device/console/text_input_line.h"

namespace qmgl {
namespace {

// Wraps; shared by every input line, as the cursors blink together.
uint8_t g_cursorBlink = 0;
// A rate that is not known (or whose low 8 bits are 0) blinks as at 60 Hz
// rather than dividing by zero.
constexpr uint32_t kFallbackRefreshHz = 60;
// Blink counts of the dark half; above it the cursor is at full alpha.
constexpr uint32_t kBlinkRise = 100;
constexpr uint32_t kBlinkStepNumerator = 188;
// 2D pixel program of untextured quads (the block cursor).
constexpr uint32_t kFlat2DPixelShader = 0;

uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha & 0xFFu) << 24; }

}  // namespace

uint32_t AdvanceCursorBlink(uint8_t* counter, uint32_t refreshHz)
{
    uint32_t rate = refreshHz & 0xFFu;
    if (rate == 0)
        rate = kFallbackRefreshHz;
    const auto c = static_cast<uint8_t>(*counter + kBlinkStepNumerator / rate);
    *counter = static_cast<uint8_t>(c + 1);
    return c <= kBlinkRise ? c + 1u : 255u;
}

uint8_t GetCursorBlink() { return g_cursorBlink; }

void SetCursorBlink(uint8_t value) { g_cursorBlink = value; }

void CTextInputLine::Draw(CTextConsole& console)
{
    const uint32_t cursor = m_cursor <= m_length ? m_cursor : m_length;
    console.Write(m_buffer, cursor);
    ITextConsoleTarget* target = console.GetTarget();
    const uint32_t alpha = AdvanceCursorBlink(&g_cursorBlink, target != nullptr ? target->GetRefreshRate() : 0);
    const uint32_t colour = WithAlpha(console.GetPrintableColour(), alpha);

    // The cursor cell: where the next character goes, after a wrap if due.
    int32_t line = console.GetLine();
    int32_t column = console.GetColumn();
    if (column >= console.GetColumnsPerLine()) {
        ++line;
        column = 0;
    }
    const int32_t x = console.GetOriginX() + column * console.GetCellWidth();
    const int32_t y = console.GetOriginY() + line * console.GetCellHeight();
    const bool underCursor = cursor < m_length;
    if (m_showAsBlock) {
        if (target != nullptr) {
            const uint32_t previous = target->Select2DPixelShader(kFlat2DPixelShader);
            S_TEXT_QUAD quad{x, y, x + console.GetCellWidth(), y + console.GetCellHeight(), 0.0f, 0.0f, 1.0f, 1.0f,
                             colour};
            target->DrawQuad(quad);
            target->Select2DPixelShader(previous);
        }
        if (underCursor) {
            const uint32_t printable = console.GetPrintableColour();
            if (g_cursorBlink > kBlinkRise)
                console.SetColor(WithAlpha(~printable, printable >> 24));
            console.Write(m_buffer + cursor, 1);
            console.SetColor(printable);
        }
    } else {
        if (target != nullptr)
            target->DrawLine(x, y, x, y + console.GetCellHeight(), colour);
        if (underCursor)
            console.Write(m_buffer + cursor, 1);
    }
    if (cursor + 1 < m_length)
        console.Write(m_buffer + cursor + 1, m_length - cursor - 1);
}

}  // namespace qmgl
