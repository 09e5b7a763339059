#include "layout/text/text_sequences.h"

namespace Layout {

bool TextSequenceWalker::Next(TextPiece* piece)
{
    if (m_at == nullptr || *m_at == 0)
        return false;
    const char16_t* start = m_at;
    *piece = TextPiece{false, start, 1, {0, 0}, nullptr, 0};
    if (*m_at != kSequenceCaret) {
        ++m_at;
        return true;
    }
    piece->sequence = true;
    ++m_at;
    // Every skip stops at the null unit.
    for (int i = 0; i < 2 && *m_at != 0; ++i)
        piece->code[i] = *m_at++;
    if (*m_at == kSequenceTilde) {
        ++m_at;
        piece->parameter = m_at;
        while (*m_at != 0 && *m_at != kSequenceTilde)
            ++m_at;
        piece->parameterLength = static_cast<int32_t>(m_at - piece->parameter);
        if (*m_at == kSequenceTilde)
            ++m_at;
    }
    piece->length = static_cast<int32_t>(m_at - start);
    return true;
}

int32_t ReadDecimal(const char16_t* digits, int32_t length)
{
    constexpr int64_t kMax = INT32_MAX;
    int64_t value = 0;
    for (int32_t i = 0; i < length && digits[i] != 0; ++i) {
        value = value * 10 + (static_cast<int64_t>(digits[i]) - u'0');
        if (value > kMax)
            value = kMax;
        else if (value < -kMax)
            value = -kMax;
    }
    return static_cast<int32_t>(value);
}

}  // namespace Layout

namespace Layout {

int32_t CountTextLines(const char16_t* text)
{
    int32_t lines = 1;
    TextSequenceWalker walker(text);
    TextPiece piece{};
    while (walker.Next(&piece))
        lines += !piece.sequence && *piece.start == u'\n' ? 1 : 0;
    return lines;
}

}  // namespace Layout
