// The ghost list's information text: its lines (a line feed ends a line)
// counted and copied four at a time, leaving out the text windows' control
// sequences. A sequence is a '^' with the two characters after it; when
// the character after those two is '~', it runs on through the next '~'
// ("^20~31~" is one sequence, "^0A" three characters). A sequence cut off
// by the end of the text ends there.
//
// Thread rules: none (pure functions).
#pragma once
#include <cstdint>

namespace Layout {

// Lines shown at once in the information panel.
constexpr int32_t kInfoLinesShown = 4;

// 1 + the line feeds outside control sequences; 1 for a null text.
int32_t CountInfoLines(const char16_t* text);
// Lines first .. first + 3 of the text into the buffer (line feeds kept,
// sequences left out but counted toward the capacity); stops at the end
// of the text, after the line feed that ends the last of the four lines,
// or when capacity - 1 characters were consumed. The buffer is always
// terminated; nothing is written for a capacity below 1.
void CopyInfoLines(char16_t* buffer, int32_t capacity, const char16_t* text, int32_t first);

}  // namespace Layout
