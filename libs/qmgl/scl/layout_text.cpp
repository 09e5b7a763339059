#include "qmgl/scl/layout_text.h"

namespace qmgl::scl {
namespace {

constexpr char16_t kMarkup = u'^';
constexpr char16_t kPayloadDelimiter = u'~';
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';
// Characters of a control code after its '^'.
constexpr int kCodeLength = 2;

uint64_t Length(const char16_t* text)
{
    uint64_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

bool IsLineBreak(char16_t c)
{
    return c == kCarriageReturn || c == kLineFeed;
}

}  // namespace

// `p` points at a '^' that is not "^^": the position after the control code
// and its payload, never past the terminator.
const char16_t* SkipControlCode(const char16_t* p)
{
    ++p;
    for (int i = 0; i < kCodeLength && *p != 0; ++i)
        ++p;
    if (*p == kPayloadDelimiter) {
        ++p;
        while (*p != 0 && *p != kPayloadDelimiter)
            ++p;
        if (*p == kPayloadDelimiter)
            ++p;
    }
    return p;
}

uint32_t HashLayoutName(const char* name)
{
    if (name == nullptr)
        return 0;
    uint32_t hash = 0;
    uint32_t power = 31;
    for (const char* p = name; *p != 0; ++p) {
        hash += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p))) * power;
        power *= 31;
    }
    return hash;
}

int32_t TextDisplayLength(const char16_t* text, int32_t lineIndex, bool raw)
{
    if (text == nullptr)
        return 0;
    const char16_t* p = text;
    const bool wholeText = lineIndex < 0;
    for (int32_t line = 0; line < lineIndex; ++line) {
        while (*p != 0 && !IsLineBreak(*p))
            ++p;
        if (*p == 0)
            return 0;
        // A CR takes the character after it along, but never the terminator.
        if (*p++ == kCarriageReturn && *p != 0)
            ++p;
    }
    int32_t count = 0;
    while (*p != 0 && (wholeText || !IsLineBreak(*p))) {
        if (!raw && *p == kMarkup) {
            if (p[1] == kMarkup) {
                ++count;
                p += 2;
            } else {
                p = SkipControlCode(p);
            }
            continue;
        }
        ++count;
        ++p;
    }
    return count;
}

void AssignString(IContainer<char>* container, const char* text, uint32_t length, bool keepStorage)
{
    if (text == nullptr)
        text = "";
    uint32_t own = 0;
    while (text[own] != 0)
        ++own;
    // Never read past the text's end.
    const uint32_t n = length == 0 || length > own ? own : length;
    if (keepStorage) {
        if (container->GetCapacity() < own + 1)
            return;
        container->Clear();
    } else {
        container->Release();
        container->Reserve(n + 1);
    }
    for (uint32_t i = 0; i < n; ++i)
        container->Add(text[i]);
    container->Add('\0');
}

void AssignWideString(IContainer<char16_t>* container, const char16_t* text, int32_t length)
{
    if (text == nullptr)
        text = u"";
    const uint64_t own = Length(text);
    const uint64_t n = length <= 0 || static_cast<uint64_t>(length) > own ? own : static_cast<uint64_t>(length);
    container->Release();
    container->Reserve(static_cast<uint32_t>(n + 1));
    for (uint64_t i = 0; i < n; ++i)
        container->Add(text[i]);
    container->Add(u'\0');
}

bool CopyWithoutLineBreaks(char16_t* destination, const char16_t* source, uint64_t destinationBytes)
{
    if (source == nullptr)
        return true;
    if (destination == nullptr || destinationBytes / 2 < Length(source) + 1)
        return false;
    char16_t* out = destination;
    for (const char16_t* p = source; *p != 0;) {
        if (*p == kLineFeed) {
            ++p;
        } else if (*p == kCarriageReturn) {
            ++p;
            if (*p != 0)
                ++p;
        } else {
            *out++ = *p++;
        }
    }
    *out = 0;
    return true;
}

bool StripControlCodes(char16_t* destination, const char16_t* source, uint64_t destinationBytes)
{
    if (source == nullptr) {
        if (destination == nullptr || destinationBytes < 2)
            return false;
        *destination = 0;
        return true;
    }
    if (destination == nullptr || destinationBytes / 2 < Length(source) + 1)
        return false;
    char16_t* out = destination;
    for (const char16_t* p = source; *p != 0;) {
        if (*p != kMarkup) {
            *out++ = *p++;
        } else if (p[1] == kMarkup) {
            *out++ = kMarkup;
            p += 2;
        } else {
            p = SkipControlCode(p);
        }
    }
    *out = 0;
    return true;
}

}  // namespace qmgl::scl
