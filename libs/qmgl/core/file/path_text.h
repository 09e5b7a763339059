// The file system's 8-bit text: the process-wide code page, stepping over
// 8-bit characters, and conversions to and from the UTF-16 the file system
// works in. On this platform the ANSI code page is UTF-8 as well, so both
// code pages convert alike; the choice is still kept, as callers may ask.
#pragma once
#include <cstdint>

namespace qmgl {

// Code pages of 8-bit text.
constexpr uint32_t kCodePageAnsi = 0;
constexpr uint32_t kCodePageUtf8 = 65001;

// The process code page; written by file-system set-up, read by anyone.
void SetProcessCodePage(uint32_t codePage);
uint32_t GetProcessCodePage();

// The next character of 8-bit text. UTF-8: a null pointer or a 0 byte gives
// null; a lead byte 110xxxxx steps 2 bytes, 1110xxxx 3, 11110xxx 4, any
// other byte 1. The ANSI code page steps alike but stays on the 0 byte.
// Any other code page gives null.
const char* PathCharNextA(uint32_t codePage, const char* text);

// The last `c` in 8-bit text of the process code page, stopping at the first
// control byte; null when none.
const char* FindLastPathCharA(const char* text, char c);

// 8-bit text of the process code page into `destination` (capacity in UTF-16
// units, with the 0): its length, or -15 when it does not convert or fit.
int32_t ConvertPathToWide(const char* text, char16_t* destination, int32_t capacity);

// UTF-16 into 8-bit text of the process code page (capacity in bytes, with
// the 0): its length in bytes, or -15 when it does not convert or fit.
int32_t ConvertPathToNarrow(const char16_t* text, char* destination, int32_t capacity);

}  // namespace qmgl
