// Text rules shared by the layout library: the layout name hash, the display
// length of marked-up text, and the helpers that fill character containers.
//
// Markup: '^' begins a control code. "^^" is a literal caret; '^' and the
// two characters after it are a code, and when the next character is '~'
// the code carries a payload up to and including the next '~'. A code that
// the text's end cuts short ends with the text. A CR line break consumes
// the character after it (CR LF is one break).
//
// Thread rules: pure functions, except that the container helpers change
// the given container.
#pragma once
#include <cstdint>

#include "qmgl/scl/container/container_interfaces.h"

namespace qmgl::scl {

// Sum of c(i) * 31^(i + 1) over the name's signed bytes, 32-bit wrap; the
// empty or null name hashes to 0. ("a" gives 3007; not the engine's x31 hash.)
uint32_t HashLayoutName(const char* name);

// Displayed characters of a text (null: 0). lineIndex < 0 counts the whole
// text; otherwise only line `lineIndex` (0 when the text has fewer lines).
// Markup counts 0 unless `raw` is set.
int32_t TextDisplayLength(const char16_t* text, int32_t lineIndex, bool raw);
// `p` points at a '^' that is not "^^": the position after the control code
// (two characters, then an optional '~'-delimited argument), never past the
// terminator.
const char16_t* SkipControlCode(const char16_t* p);

// Fills a container of characters with `length` characters (0: the text's
// own length) and a terminating 0. With keepStorage the container is reused
// and nothing changes when its capacity is below the text's length + 1;
// without, it is released and reserved for length + 1.
void AssignString(IContainer<char>* container, const char* text, uint32_t length, bool keepStorage);
// The 16-bit form; a length <= 0 means the text's own length. Always
// releases and reserves.
void AssignWideString(IContainer<char16_t>* container, const char16_t* text, int32_t length);

// Copy `source` into `destination` (its size in bytes), dropping line feeds
// and each carriage return with the character after it. False, writing
// nothing, when the destination holds fewer than 2 * (length + 1) bytes; a
// null source succeeds without writing.
bool CopyWithoutLineBreaks(char16_t* destination, const char16_t* source, uint64_t destinationBytes);
// Copy without control codes ("^^" stays as one '^'). Same size rule; a null
// source writes an empty text when there is room for it.
bool StripControlCodes(char16_t* destination, const char16_t* source, uint64_t destinationBytes);

}  // namespace qmgl::scl
