// Conversions between UTF-8 (the host's 8-bit text, which also stands in for
// the system's ANSI code page) and UTF-16 (the engine's wide text).
#pragma once
#include <cstddef>
#include <cstdint>

namespace host::os {

// Converts a zero-terminated text and writes its terminating 0. Returns the
// number of units written without the 0, or -1 when the input is malformed or
// the result (with its 0) does not fit in `capacity` units.
int64_t Utf8ToUtf16(const char* source, char16_t* destination, size_t capacity);
int64_t Utf16ToUtf8(const char16_t* source, char* destination, size_t capacity);

}  // namespace host::os
