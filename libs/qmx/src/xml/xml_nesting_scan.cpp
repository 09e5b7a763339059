// Walks a text by the rules of TinyXML's parser in byte mode to find how
// deep its elements nest before the parser would stop. Where the parser
// would report an error, the walk refuses the text instead of guessing where
// the parser stops: a refused text is only one TinyXML might have accepted,
// never one it parses deeper than the walk saw.
#include <cstring>

#include "xml_nesting_scan.h"

namespace qmx::xml::Detail {
namespace {

// The parser's character classes: C-locale letters and digits, and every
// byte from 127 up counts as a letter.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsAlpha(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 127 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool IsNameCharacter(char c)
{
    return IsAlpha(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
}

const char* SkipSpace(const char* p)
{
    while (*p != '\0' && IsSpace(*p))
        ++p;
    return p;
}

bool StartsWith(const char* p, const char* prefix)
{
    return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

bool StartsWithNoCase(const char* p, const char* prefix)
{
    for (; *prefix != '\0'; ++p, ++prefix) {
        char c = *p;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != *prefix)
            return false;
    }
    return true;
}

// After `terminator`, or null when the text ends first.
const char* After(const char* p, const char* terminator)
{
    const char* found = std::strstr(p, terminator);
    return found != nullptr ? found + std::strlen(terminator) : nullptr;
}

// One attribute: name, '=', then a quoted or unquoted value. Null where the
// parser reports an error.
const char* SkipAttribute(const char* p)
{
    if (!IsAlpha(*p) && *p != '_')
        return nullptr;
    while (*p != '\0' && IsNameCharacter(*p))
        ++p;
    p = SkipSpace(p);
    if (*p != '=')
        return nullptr;
    p = SkipSpace(p + 1);
    if (*p == '"' || *p == '\'') {
        const char* close = std::strchr(p + 1, *p);
        return close != nullptr ? close + 1 : nullptr;
    }
    while (*p != '\0' && !IsSpace(*p) && *p != '/' && *p != '>') {
        if (*p == '"' || *p == '\'')
            return nullptr;
        ++p;
    }
    return p;
}

// "<?xml ... >": known attributes are parsed, anything else skipped up to a
// blank or '>'. Null where the parser reports an error.
const char* SkipDeclaration(const char* p)
{
    p += 5;
    while (*p != '\0') {
        if (*p == '>')
            return p + 1;
        p = SkipSpace(p);
        if (StartsWithNoCase(p, "version") || StartsWithNoCase(p, "encoding") ||
            StartsWithNoCase(p, "standalone")) {
            p = SkipAttribute(p);
            if (p == nullptr)
                return nullptr;
        } else {
            while (*p != '\0' && *p != '>' && !IsSpace(*p))
                ++p;
        }
    }
    return nullptr;
}

enum class Tag { kError, kOpened, kClosed };

// An element's start tag from '<'; *p is left after it.
Tag SkipStartTag(const char** cursor)
{
    const char* p = *cursor + 1;
    while (*p != '\0' && IsNameCharacter(*p))
        ++p;
    for (;;) {
        p = SkipSpace(p);
        if (*p == '\0')
            return Tag::kError;
        if (*p == '/') {
            if (p[1] != '>')
                return Tag::kError;
            *cursor = p + 2;
            return Tag::kClosed;
        }
        if (*p == '>') {
            *cursor = p + 1;
            return Tag::kOpened;
        }
        p = SkipAttribute(p);
        if (p == nullptr)
            return Tag::kError;
    }
}

}  // namespace

bool IsNestingWithin(const char* text, int maximumDepth)
{
    int depth = 0;
    const char* p = SkipSpace(text);
    while (*p != '\0') {
        if (*p != '<') {
            // Outside every element the parser stops at anything but '<';
            // inside, text runs to the next '<' (entities never cross one).
            if (depth == 0)
                return true;
            p = std::strchr(p, '<');
            if (p == nullptr)
                return true;
            continue;
        }
        if (depth > 0 && p[1] == '/') {
            // An end tag; at the outermost level "</" is an unknown node.
            --depth;
            p = After(p, ">");
        } else if (StartsWithNoCase(p, "<?xml")) {
            p = SkipDeclaration(p);
            if (p == nullptr)
                return false;
        } else if (StartsWith(p, "<!--")) {
            p = After(p, "-->");
        } else if (StartsWith(p, "<![CDATA[")) {
            p = After(p, "]]>");
        } else if (IsAlpha(p[1]) || p[1] == '_') {
            const Tag tag = SkipStartTag(&p);
            if (tag == Tag::kError)
                return false;
            if (tag == Tag::kOpened && ++depth > maximumDepth)
                return false;
        } else {
            // "<!..." and anything else: an unknown node up to '>'.
            p = After(p, ">");
        }
        // A construct that runs to the end of the text ends the parse too.
        if (p == nullptr)
            return true;
        p = SkipSpace(p);
    }
    return true;
}

}  // namespace qmx::xml::Detail
