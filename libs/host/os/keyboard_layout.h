// The keyboard layout of the calling thread, as a 32-bit layout word
// (language in the low half, the layout's own id in the high half).
//
// Headless: there is no keyboard; the word is whatever the owner (or a
// test) set, a United States layout by default. Any thread may ask.
#pragma once
#include <cstdint>

namespace host::os {

constexpr uint32_t kKeyboardLayoutJapanese = 0x04110411;
constexpr uint32_t kKeyboardLayoutFrench = 0x040C040C;
constexpr uint32_t kKeyboardLayoutGerman = 0x04070407;
constexpr uint32_t kKeyboardLayoutUnitedKingdom = 0x08090809;
constexpr uint32_t kKeyboardLayoutUnitedStates = 0x04090409;

uint32_t GetKeyboardLayout();
void SetKeyboardLayout(uint32_t layout);

}  // namespace host::os
