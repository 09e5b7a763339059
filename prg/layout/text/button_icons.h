// The button icons of message texts: a button number of a text tag becomes
// an icon code (the pad button, or the keyboard key assigned to the
// button's action when no pad is connected), the code follows the keyboard
// layout, and the code gives an index of the layout system's 238 button
// images.
//
// Thread rules: update thread (reads the options and the pads).
#pragma once
#include <cstdint>

namespace Layout {

// The number a tag may carry for button 40.
constexpr int32_t kButtonAliasOf40 = 594;
constexpr int32_t kLastButtonNumber = 237;

// The icon code of a button number (after the 5/6 exchange and the swap
// option).
int32_t MapButtonIcon(int32_t button);
// The icon code under a keyboard layout word (the Japanese layout keeps it).
int32_t TranslateIconForKeyboard(int32_t code, uint32_t keyboardLayout);
// The button image index of an icon code.
int32_t GetButtonIconImageIndex(int32_t code);
// The whole way from a tag's number to an image index, under the current
// options, pads and keyboard layout; -1 for a number outside 0-237.
int32_t ResolveButtonIconImage(int32_t number);
// How far an icon taller than the line is raised: half the excess, rounded
// half away from zero; 0 when it is not taller.
int16_t GetButtonIconRaise(int32_t height, int32_t lineHeight);

}  // namespace Layout
