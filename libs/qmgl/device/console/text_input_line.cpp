#include "qmgl/device/console/text_input_line.h"

#include <cstring>

namespace qmgl {

void CTextInputLine::Attach(char* buffer, uint32_t capacity)
{
    m_buffer = buffer;
    m_capacity = buffer != nullptr ? capacity : 0;
    m_cursor = 0;
    m_length = 0;
}

void CTextInputLine::Insert(char character)
{
    std::memmove(m_buffer + m_cursor + 1, m_buffer + m_cursor, m_length - m_cursor);
    m_buffer[m_cursor] = character;
    ++m_cursor;
    ++m_length;
}

void CTextInputLine::EraseAt(uint32_t position)
{
    std::memmove(m_buffer + position, m_buffer + position + 1, m_length - position - 1);
    --m_length;
}

void CTextInputLine::ProcessEvents(const int16_t* codes, uint32_t count)
{
    if (codes == nullptr || m_buffer == nullptr)
        return;
    for (uint32_t index = 0; index < count; ++index) {
        const int16_t code = codes[index];
        if (code < 0) {
            switch (static_cast<char>(code & 0xFF)) {
            case 'O':
                if (m_cursor < m_length)
                    ++m_cursor;
                break;
            case 'P':
                if (m_cursor > 0)
                    --m_cursor;
                break;
            case 'L':
                if (m_cursor < m_length)
                    EraseAt(m_cursor);
                break;
            default: break;
            }
            continue;
        }
        if (code == 8) {
            if (m_cursor > 0) {
                --m_cursor;
                EraseAt(m_cursor);
            }
            continue;
        }
        const bool printable = code >= 0x20 && code <= 0x7E;
        if ((!printable && code != 10) || m_length >= m_capacity)
            continue;
        Insert(static_cast<char>(code));
        if (code != 10 || m_callbackMode != 1 || m_callback == nullptr)
            continue;
        // The completed line starts behind the previous newline.
        const uint32_t end = m_cursor - 1;
        uint32_t start = end;
        while (start > 0 && m_buffer[start - 1] != '\n')
            --start;
        m_callback(m_buffer + start, end - start, m_user, m_cursor);
    }
}

}  // namespace qmgl
