#include "layout/inventory/ghost_info_text.h"

namespace Layout {
namespace {

constexpr char16_t kInfoSequenceStart = u'^';
constexpr char16_t kInfoSequenceRun = u'~';
constexpr char16_t kInfoLineFeed = u'\n';
// Code characters after the '^'.
constexpr int32_t kInfoSequenceCodeLength = 2;

// The length of the sequence that starts at text[0] (a '^'). Every step
// stops at the terminator: a sequence cut off by the end of the text must
// not make the walk read past it.
int32_t InfoSequenceLength(const char16_t* text)
{
    int32_t length = 1;
    for (int32_t i = 0; i < kInfoSequenceCodeLength && text[length] != u'\0'; ++i)
        ++length;
    if (length < 1 + kInfoSequenceCodeLength || text[length] != kInfoSequenceRun)
        return length;
    ++length;
    while (text[length] != u'\0' && text[length] != kInfoSequenceRun)
        ++length;
    if (text[length] == kInfoSequenceRun)
        ++length;
    return length;
}

}  // namespace

int32_t CountInfoLines(const char16_t* text)
{
    int32_t lines = 1;
    if (text == nullptr)
        return lines;
    for (int32_t i = 0; text[i] != u'\0';) {
        if (text[i] == kInfoSequenceStart) {
            i += InfoSequenceLength(text + i);
            continue;
        }
        if (text[i] == kInfoLineFeed)
            ++lines;
        ++i;
    }
    return lines;
}

void CopyInfoLines(char16_t* buffer, int32_t capacity, const char16_t* text, int32_t first)
{
    if (buffer == nullptr || capacity < 1)
        return;
    int32_t out = 0;
    int32_t consumed = 0;
    int32_t line = 0;
    const int32_t last = first + kInfoLinesShown - 1;
    for (int32_t i = 0; text != nullptr && text[i] != u'\0' && consumed < capacity - 1;) {
        const bool copying = line >= first && line <= last;
        if (text[i] == kInfoSequenceStart) {
            const int32_t length = InfoSequenceLength(text + i);
            if (copying)
                consumed += length;
            i += length;
            continue;
        }
        const char16_t c = text[i++];
        if (copying) {
            buffer[out++] = c;
            ++consumed;
        }
        if (c == kInfoLineFeed && ++line > last)
            break;
    }
    buffer[out] = u'\0';
}

}  // namespace Layout
