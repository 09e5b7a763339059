#include "qmgl/core/file/path_helpers.h"

#include "qmgl/core/file/file_result.h"

namespace qmgl {
namespace {

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Combining marks that attach to the character before them.
bool IsCombiningMark(char16_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

bool IsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

int32_t StepLength(const char16_t* text)
{
    return static_cast<int32_t>(PathCharNext(text) - text);
}

char16_t UpperCaseChar(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool SameUnits(const char16_t* a, const char16_t* b, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

bool MatchFrom(const char16_t* text, const char16_t* pattern)
{
    for (;;) {
        const char16_t p = *pattern;
        if (IsPathControl(p))
            return p == 0 && IsPathControl(*text);
        if (IsPathControl(*text))
            return false;
        const int32_t patternStep = StepLength(pattern);
        const int32_t textStep = StepLength(text);
        if (patternStep >= 2) {
            if (textStep != patternStep || !SameUnits(text, pattern, patternStep))
                return false;
        } else if (p == u'*') {
            if (pattern[1] == 0)
                return true;
            // '*' takes at least one character, then the rest must match from
            // some later place.
            const char16_t* place = text + textStep;
            for (;;) {
                if (MatchFrom(place, pattern + 1))
                    return true;
                if (IsPathControl(*place))
                    return false;
                place = PathCharNext(place);
            }
        } else if (p != u'?') {
            if (textStep != 1 || UpperCaseChar(p) != UpperCaseChar(*text))
                return false;
        }
        text += textStep;
        pattern += patternStep;
    }
}

// Copies one part of a split path.
int32_t CopyPart(const char16_t* start, const char16_t* end, char16_t* out, int32_t capacity)
{
    if (out == nullptr || capacity <= 0)
        return kFileOk;
    const int64_t length = end - start;
    if (length + 1 > capacity)
        return kFileTextTooLong;
    for (int64_t i = 0; i < length; ++i)
        out[i] = start[i];
    out[length] = 0;
    return kFileOk;
}

}  // namespace

bool IsPathControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

const char16_t* PathCharNext(const char16_t* text)
{
    if (text == nullptr || *text == 0)
        return text;
    const char16_t* next = text + 1;
    if (IsHighSurrogate(text[0]) && IsLowSurrogate(text[1]))
        next = text + 2;
    while (IsCombiningMark(*next))
        ++next;
    return next;
}

int32_t PathLength(const char16_t* text)
{
    if (text == nullptr)
        return 0;
    int32_t length = 0;
    while (!IsPathControl(text[length]))
        ++length;
    return length;
}

bool MatchWildcard(const char16_t* text, const char16_t* pattern)
{
    if (text == nullptr || pattern == nullptr || pattern[0] == 0 || text[0] == 0)
        return false;
    return MatchFrom(text, pattern);
}

int32_t CopyPathChars(char16_t* destination, const char16_t* source, int32_t count)
{
    if (destination == nullptr || source == nullptr || count < 0)
        return -1;
    int32_t copied = 0;
    while (copied < count) {
        if (IsPathControl(source[copied]))
            return -1;
        const int32_t step = StepLength(source + copied);
        if (copied + step > count)
            return -1;
        for (int32_t i = 0; i < step; ++i)
            destination[copied + i] = source[copied + i];
        copied += step;
    }
    destination[count] = 0;
    return 0;
}

int32_t CopyPathWithSeparator(const char16_t* source, char16_t* destination, int32_t capacity,
                              char16_t separator)
{
    if (source == nullptr || destination == nullptr)
        return kFileTextTooLong;
    int32_t written = 0;
    for (const char16_t* p = source;;) {
        if (*p == 0) {
            if (written >= capacity)
                return kFileTextTooLong;
            destination[written] = 0;
            return kFileOk;
        }
        if (IsPathControl(*p))
            return kFileTextTooLong;
        const int32_t step = StepLength(p);
        if (written + step >= capacity)
            return kFileTextTooLong;
        for (int32_t i = 0; i < step; ++i) {
            const char16_t c = p[i];
            destination[written++] = step == 1 && IsSeparator(c) ? separator : c;
        }
        p += step;
    }
}

const char16_t* FindPathExtension(const char16_t* path)
{
    if (path == nullptr)
        return nullptr;
    const char16_t* dot = nullptr;
    const char16_t* p = path;
    for (; !IsPathControl(*p); p = PathCharNext(p)) {
        if (IsSeparator(*p))
            dot = nullptr;
        else if (*p == u'.')
            dot = p;
    }
    return *p == 0 ? dot : nullptr;
}

const char16_t* FindFileNamePart(const char16_t* path)
{
    if (path == nullptr || IsPathControl(path[0]))
        return nullptr;
    const char16_t* start = path;
    const char16_t* p = path;
    for (; !IsPathControl(*p); p = PathCharNext(p)) {
        if (IsSeparator(*p) || *p == u':')
            start = p + 1;
    }
    return start == p ? nullptr : start;
}

int32_t SplitPath(const char16_t* path, char16_t* drive, int32_t driveCapacity,
                  char16_t* directory, int32_t directoryCapacity, char16_t* name,
                  int32_t nameCapacity, char16_t* extension, int32_t extensionCapacity)
{
    if (path == nullptr)
        return kFileInvalidArgument;
    const char16_t* end = path + PathLength(path);
    const char16_t* colon = FindFirstPathChar(path, u':');
    const char16_t* afterDrive = colon != nullptr ? colon + 1 : path;
    const char16_t* afterDirectory = afterDrive;
    for (const char16_t* p = afterDrive; p < end; p = PathCharNext(p)) {
        if (IsSeparator(*p))
            afterDirectory = p + 1;
    }
    const char16_t* dot = nullptr;
    for (const char16_t* p = afterDirectory; p < end; p = PathCharNext(p)) {
        if (*p == u'.')
            dot = p;
    }
    const char16_t* nameEnd = dot != nullptr ? dot : end;
    int32_t result = CopyPart(path, afterDrive, drive, driveCapacity);
    if (result == kFileOk)
        result = CopyPart(afterDrive, afterDirectory, directory, directoryCapacity);
    if (result == kFileOk)
        result = CopyPart(afterDirectory, nameEnd, name, nameCapacity);
    if (result == kFileOk)
        result = CopyPart(nameEnd, end, extension, extensionCapacity);
    return result;
}

const char16_t* FindFirstPathChar(const char16_t* text, char16_t c)
{
    if (text == nullptr)
        return nullptr;
    for (const char16_t* p = text; !IsPathControl(*p); p = PathCharNext(p)) {
        if (*p == c)
            return p;
    }
    return nullptr;
}

const char16_t* FindLastPathChar(const char16_t* text, char16_t c)
{
    if (text == nullptr)
        return nullptr;
    const char16_t* found = nullptr;
    for (const char16_t* p = text; !IsPathControl(*p); p = PathCharNext(p)) {
        if (*p == c)
            found = p;
    }
    return found;
}

void ReplacePathChar(char16_t* text, char16_t c, char16_t replacement)
{
    if (text == nullptr)
        return;
    for (char16_t* p = text; !IsPathControl(*p); ++p) {
        if (*p == c)
            *p = replacement;
    }
}

int32_t JoinPath(const char16_t* base, const char16_t* rest, char16_t* destination,
                 int32_t capacity, char16_t separator)
{
    if (destination == nullptr || capacity <= 0)
        return kFileTextTooLong;
    int32_t length = 0;
    for (const char16_t* p = base; p != nullptr && *p != 0;) {
        if (IsPathControl(*p))
            return kFileBadPath;
        const int32_t step = StepLength(p);
        if (length + step >= capacity)
            return kFileTextTooLong;
        for (int32_t i = 0; i < step; ++i)
            destination[length++] = step == 1 && IsSeparator(p[i]) ? separator : p[i];
        p += step;
    }
    destination[length] = 0;
    if (rest == nullptr || rest[0] == 0)
        return kFileOk;

    const char16_t* p = rest;
    for (;;) {
        const char16_t* start = p;
        while (*p != 0 && !IsSeparator(*p)) {
            if (IsPathControl(*p))
                return kFileBadPath;
            p = PathCharNext(p);
        }
        const int64_t segment = p - start;
        const bool atEnd = *p == 0;
        if (segment == 0) {
            if (!atEnd)
                return kFileBadPath;  // a leading or doubled separator
            // The rest ended with a separator: keep exactly one.
            if (length == 0 || destination[length - 1] != separator) {
                if (length + 1 >= capacity)
                    return kFileTextTooLong;
                destination[length++] = separator;
            }
            break;
        }
        if (segment == 1 && start[0] == u'.') {
            // the current directory: nothing to add
        } else if (segment == 2 && start[0] == u'.' && start[1] == u'.') {
            int32_t cut = length;
            while (cut > 0 && destination[cut - 1] != separator)
                --cut;
            if (cut == 0)
                return kFileBadPath;
            length = cut - 1;
        } else {
            if (length + 1 + segment >= capacity)
                return kFileTextTooLong;
            destination[length++] = separator;
            for (int64_t i = 0; i < segment; ++i)
                destination[length++] = start[i];
        }
        if (atEnd)
            break;
        ++p;
    }
    destination[length] = 0;
    return kFileOk;
}

}  // namespace qmgl
