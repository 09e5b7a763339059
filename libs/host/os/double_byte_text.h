// The fixed double-byte text form of the layout text path: a character is
// one byte when its first byte is at most 128 or lies in 160-223, else two
// bytes (a lead byte and a trail byte). This is separate from the UTF-8 of
// paths and logs (text.h): layout strings written as 8-bit text use this
// split, and the converter is a small fixed table, not a system code page.
//
// Thread rules: pure functions.
#pragma once
#include <cstddef>
#include <cstdint>

namespace host::os {

// What an unknown pair, or a lead byte cut off by the end, converts to.
constexpr char16_t kDoubleByteReplacement = u'\uFFFD';

// 1 or 2: the length of the character starting with `leadByte`.
uint32_t DoubleByteCharLength(uint8_t leadByte);

// Converts the character at `text` (with `available` bytes left, at least 1)
// into one UTF-16 code unit and returns the bytes it took. A lead byte with
// no trail byte left takes 1 byte and gives the replacement: nothing past
// `available` is read.
uint32_t DecodeDoubleByteChar(const char* text, size_t available, char16_t* out);

}  // namespace host::os
