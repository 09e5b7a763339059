// A text input line: edits a caller's character buffer from a batch of
// keyboard text events. Codes 0x20-0x7E insert at the cursor while the
// buffer has room, 8 deletes before the cursor, 10 inserts a newline (and
// reports the completed line in callback mode 1); negative codes are control
// keys named by their low byte: 'O' cursor right, 'P' cursor left, 'L'
// delete at the cursor. Used on one thread.
#pragma once
#include <cstdint>

namespace qmgl {

class CTextConsole;

// The cursor's blink: advances the wrapping one-byte `counter` by 188 / r
// (r: the low 8 bits of the refresh rate in hertz; 0 counts as 60) and
// returns the cursor's alpha, c + 1 while the advanced count c is at most
// 100, else 255.
uint32_t AdvanceCursorBlink(uint8_t* counter, uint32_t refreshHz);
// The process-wide counter Draw advances (render thread).
uint8_t GetCursorBlink();
void SetCursorBlink(uint8_t value);

class CTextInputLine {
public:
    // The line without its newline, its length, the user data, and a value
    // the line does not need (the cursor).
    using LineCallback = void (*)(const char* line, uint32_t length, void* user, uint32_t value);

    // `capacity` bytes of `buffer` hold the text (no terminator is kept).
    void Attach(char* buffer, uint32_t capacity);
    void SetLineCallback(LineCallback callback, void* user, int32_t mode)
    {
        m_callback = callback;
        m_user = user;
        m_callbackMode = mode;
    }
    void ProcessEvents(const int16_t* codes, uint32_t count);

    const char* GetText() const { return m_buffer; }
    uint32_t GetLength() const { return m_length; }
    uint32_t GetCursor() const { return m_cursor; }
    bool IsBlock() const { return m_showAsBlock; }
    // Prints the text on `console` with the cursor at its place: a block
    // (the character under it inverted while the blink is high) or a line
    // at the cell's left edge. Advances the process-wide blink counter.
    void Draw(CTextConsole& console);
    void SetBlock(bool block) { m_showAsBlock = block; }

private:
    void Insert(char character);
    void EraseAt(uint32_t position);

    char* m_buffer = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_cursor = 0;
    uint32_t m_length = 0;
    LineCallback m_callback = nullptr;
    void* m_user = nullptr;
    bool m_showAsBlock = false;
    int32_t m_callbackMode = 0;
};

}  // namespace qmgl
