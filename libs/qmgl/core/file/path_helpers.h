// UTF-16 path helpers of the engine file system. Strings are 0-terminated;
// every scan stops at the first control character (0-0x1F, 0x7F-0x9F, which
// includes the terminating 0). Characters are stepped whole: a surrogate pair
// and a base character with its combining marks are copied, compared and
// skipped as one. Nothing here allocates; bad or too long input is reported
// by the return value.
#pragma once
#include <cstdint>

namespace qmgl {

// UTF-16 units of every path buffer of the file system, with its 0.
constexpr int32_t kPathCapacity = 1024;

bool IsPathControl(char16_t c);

// The next character after `text` (a surrogate pair and following combining
// marks count as one); `text` itself at the terminating 0.
const char16_t* PathCharNext(const char16_t* text);

// Number of UTF-16 units before the first control character.
int32_t PathLength(const char16_t* text);

// Wildcard match, used to list mounts: '?' takes one character; '*' as the
// last pattern character takes the rest (at least one character), elsewhere
// one or more characters; letters compare after upper-casing. Null or empty
// text or pattern gives false.
bool MatchWildcard(const char16_t* text, const char16_t* pattern);

// Copies `count` units (whole characters) and writes the 0: 0, or -1 when a
// character straddles the count or the source holds a control character
// before it. `destination` holds count + 1 units.
int32_t CopyPathChars(char16_t* destination, const char16_t* source, int32_t count);

// Copies up to the 0, turning '/' and '\' into `separator`: 0, or -15 when a
// control character comes first or the copy with its 0 exceeds `capacity`.
int32_t CopyPathWithSeparator(const char16_t* source, char16_t* destination, int32_t capacity,
                              char16_t separator);

// The last '.' after the last '/' or '\'; null when none.
const char16_t* FindPathExtension(const char16_t* path);

// The text after the last '/', ':' or '\' (the whole path when it has none);
// null for an empty path or one that ends with one of them.
const char16_t* FindFileNamePart(const char16_t* path);

// Splits into drive ("C:"), directory ("\dir\"), name and extension (".gz").
// A null buffer or capacity 0 skips that part. 0, or -15 when a part does
// not fit its buffer with its 0.
int32_t SplitPath(const char16_t* path, char16_t* drive, int32_t driveCapacity,
                  char16_t* directory, int32_t directoryCapacity, char16_t* name,
                  int32_t nameCapacity, char16_t* extension, int32_t extensionCapacity);

const char16_t* FindFirstPathChar(const char16_t* text, char16_t c);
const char16_t* FindLastPathChar(const char16_t* text, char16_t c);

// Replaces every `c` before the first control character.
void ReplacePathChar(char16_t* text, char16_t c, char16_t replacement);

// Writes `base` (separators turned into `separator`) followed by each segment
// of `rest`: "." is skipped, ".." removes the last separator and what follows
// it, anything else is appended after `separator`; a rest that ends with a
// separator leaves one at the end. 0; -6 for a control character, an empty
// segment (a leading or doubled separator) or a ".." above the top; -15 when
// the result with its 0 exceeds `capacity`.
int32_t JoinPath(const char16_t* base, const char16_t* rest, char16_t* destination,
                 int32_t capacity, char16_t separator);

}  // namespace qmgl
