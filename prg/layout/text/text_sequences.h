// The control sequences of message texts: a caret, a two-unit code, and an
// optional parameter between two tildes ("^30~12~", "^00~~"). The walker
// yields plain units and whole sequences; no step of it reads past the
// text's null unit, so a sequence cut short by the end of the text ends
// there. A code not followed by a tilde has no parameter (the unit after
// it is plain text).
//
// Thread rules: pure; any thread.
#pragma once
#include <cstdint>

namespace Layout {

constexpr char16_t kSequenceCaret = u'^';
constexpr char16_t kSequenceTilde = u'~';

struct TextPiece {
    bool sequence;            // false: one plain unit
    const char16_t* start;    // the unit, or the caret
    int32_t length;           // units of the piece in the text
    char16_t code[2];         // a sequence's code (0 where the text ended)
    const char16_t* parameter;
    int32_t parameterLength;
};

class TextSequenceWalker {
public:
    explicit TextSequenceWalker(const char16_t* text) : m_at(text) {}
    // The next piece; false at the null unit (or for a null text).
    bool Next(TextPiece* piece);

private:
    const char16_t* m_at;
};

// 1 + the line feeds of the text's plain units (sequences and their
// parameters are skipped, never past the null unit); 1 for a null text.
int32_t CountTextLines(const char16_t* text);

// Decimal digits of a parameter, read in 64-bit arithmetic and saturated
// at INT32_MAX; characters are not validated.
int32_t ReadDecimal(const char16_t* digits, int32_t length);

}  // namespace Layout
