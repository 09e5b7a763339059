// Walks a text by the rules of TinyXML's parser in byte mode to find how
// deep its elements nest. The parser recurses once per open element, and an
// element it enters is left only at "</" (closed there, or the parse fails),
// so the walk has to find exactly the parser's '<' and '>' and no others.
//
// It is conservative: where the parser's reading of a construct could differ
// from the walk's, the text is refused. In particular a character reference
// "&#...;" that the parser reads up to the next ';' even across a '<' or a
// quote (where the walk would see markup) is refused outright. A refused text
// is at worst one TinyXML would have accepted; an accepted one can never take
// the parser deeper than the walk saw.
#include <cctype>
#include <cstring>

#include "xml_nesting_scan.h"

namespace qmx::xml::Detail {
namespace {

// The parser's character classes: the C library's (current locale) for
// bytes below 127, and every byte from 127 up counts as a letter.
bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '\n' || c == '\r';
}

bool IsAlpha(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 127 || std::isalpha(u) != 0;
}

bool IsAlphaNum(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 127 || std::isalnum(u) != 0;
}

bool IsNameCharacter(char c)
{
    return IsAlphaNum(c) || c == '_' || c == '-' || c == '.' || c == ':';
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
        if (*p == '\0' || std::tolower(static_cast<unsigned char>(*p)) != *prefix)
            return false;
    }
    return true;
}

// After the first `terminator` at or after `from`; at the text's end when
// there is none, since the parser's node then runs to the end too.
const char* After(const char* from, const char* terminator)
{
    const char* found = std::strstr(from, terminator);
    return found != nullptr ? found + std::strlen(terminator) : from + std::strlen(from);
}

// One character of text or of a quoted value at '&'. The parser takes
// "&#" up to the next ';' as one character whatever lies between, so a
// reference that would swallow a '<' or a quote is refused (null), and so
// is one without a ';' (the parser fails there). Named references are fixed
// words without markup, so stepping over the '&' alone is the same walk.
const char* SkipReference(const char* p)
{
    if (p[1] != '#' || p[2] == '\0')
        return p + 1;
    const char* semicolon = std::strchr(p + 2, ';');
    if (semicolon == nullptr)
        return nullptr;
    for (const char* q = p + 2; q < semicolon; ++q) {
        if (*q == '<' || *q == '"' || *q == '\'')
            return nullptr;
    }
    return semicolon + 1;
}

// Text inside an element, up to the '<' that ends it or the text's end;
// null to refuse.
const char* SkipText(const char* p)
{
    while (p != nullptr && *p != '\0' && *p != '<')
        p = *p == '&' ? SkipReference(p) : p + 1;
    return p;
}

// A name: a letter or '_' first; null when there is none.
const char* SkipName(const char* p)
{
    if (!IsAlpha(*p) && *p != '_')
        return nullptr;
    while (*p != '\0' && IsNameCharacter(*p))
        ++p;
    return p;
}

// One attribute: name, '=', then a quoted or unquoted value. Null where the
// parser reports an error or where the walk cannot follow it.
const char* SkipAttribute(const char* p)
{
    p = SkipName(p);
    if (p == nullptr || *p == '\0')
        return nullptr;
    p = SkipSpace(p);
    if (*p != '=')
        return nullptr;
    p = SkipSpace(p + 1);
    if (*p == '"' || *p == '\'') {
        const char quote = *p++;
        while (p != nullptr && *p != '\0' && *p != quote)
            p = *p == '&' ? SkipReference(p) : p + 1;
        return p != nullptr && *p == quote ? p + 1 : nullptr;
    }
    // Unquoted values take no references; a quote inside one is an error.
    while (*p != '\0' && !IsSpace(*p) && *p != '/' && *p != '>') {
        if (*p == '"' || *p == '\'')
            return nullptr;
        ++p;
    }
    return *p != '\0' ? p : nullptr;
}

// "<?xml ... >": its three known attributes are parsed, anything else
// skipped up to a blank or '>'. Null where the parser stops the document.
const char* SkipDeclaration(const char* p)
{
    p += std::strlen("<?xml");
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

// An element's start tag from '<'; *cursor is left after it.
Tag SkipStartTag(const char** cursor)
{
    const char* p = SkipName(SkipSpace(*cursor + 1));
    if (p == nullptr)
        return Tag::kError;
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
            // Outside every element the parser stops at anything but '<'.
            if (depth == 0)
                return true;
            p = SkipText(p);
            if (p == nullptr)
                return false;
            continue;
        }
        if (depth > 0 && p[1] == '/') {
            // The open element either ends here or the parse fails here; at
            // the outermost level "</" is an unknown node instead.
            --depth;
            p = After(p + 2, ">");
        } else if (StartsWithNoCase(p, "<?xml")) {
            p = SkipDeclaration(p);
            if (p == nullptr)
                return false;
        } else if (StartsWith(p, "<!--")) {
            // The closer is looked for after the whole opener: "<!-->" does
            // not close itself.
            p = After(p + std::strlen("<!--"), "-->");
        } else if (StartsWith(p, "<![CDATA[")) {
            p = After(p + std::strlen("<![CDATA["), "]]>");
        } else if (IsAlpha(p[1]) || p[1] == '_') {
            const Tag tag = SkipStartTag(&p);
            if (tag == Tag::kError)
                return false;
            // An empty element adds a level to the tree as well, though the
            // parser does not go on inside it.
            if (depth + 1 > maximumDepth)
                return false;
            if (tag == Tag::kOpened)
                ++depth;
        } else {
            // "<!..." and anything else: an unknown node up to '>'.
            p = After(p + 1, ">");
        }
        p = SkipSpace(p);
    }
    return true;
}

}  // namespace qmx::xml::Detail
