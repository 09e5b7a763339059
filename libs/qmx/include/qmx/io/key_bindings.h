// The keyboard and mouse bindings every pad reads: 24 binding slots, each
// naming a key row (0-98) and/or a mouse code (100-102), and the scan code
// behind each key row.
//
// Slots 0-15 press record buttons (hw_pad.h lists which); slots 16-23 push a
// stick to one end: 16/17 left vertical up/down, 18/19 left horizontal
// right/left, 20/21 right vertical up/down, 22/23 right horizontal
// right/left.
//
// Thread rules: the tables are process-wide and shared by all pads. The
// update thread writes them, input threads read them; each entry is one
// atomic word, so a reader sees a slot's old or new value, never a mix.
#pragma once
#include <cstdint>

#include "host/pad/key_codes.h"

namespace qmx::io {

constexpr int32_t kBindingSlotCount = 24;
// Key rows: the key configuration's names for keys.
constexpr int32_t kKeyRowCount = 99;
// Mouse codes: buttons 0, 1 and 2.
constexpr int32_t kMouseCodeFirst = 100;
constexpr int32_t kMouseCodeLast = 102;
// Codes above the key rows go to the mouse table (99 is accepted but names no button).
constexpr int32_t kHighestBindingCode = 102;
// An empty entry.
constexpr int32_t kNoBinding = -1;

// The scan code of each key row.
inline constexpr uint8_t kKeyRowScanCodes[kKeyRowCount] = {
    // 0-10: F1-F11 (there is no row for F12)
    host::pad::kKeyF1, host::pad::kKeyF2, host::pad::kKeyF3, host::pad::kKeyF4,
    host::pad::kKeyF5, host::pad::kKeyF6, host::pad::kKeyF7, host::pad::kKeyF8,
    host::pad::kKeyF9, host::pad::kKeyF10, host::pad::kKeyF11,
    // 11-20: the editing block and the arrows
    host::pad::kKeyInsert, host::pad::kKeyHome, host::pad::kKeyPageUp, host::pad::kKeyDelete,
    host::pad::kKeyEnd, host::pad::kKeyPageDown, host::pad::kKeyRight, host::pad::kKeyLeft,
    host::pad::kKeyDown, host::pad::kKeyUp,
    // 21-46: A-Z
    host::pad::kKeyA, host::pad::kKeyB, host::pad::kKeyC, host::pad::kKeyD, host::pad::kKeyE,
    host::pad::kKeyF, host::pad::kKeyG, host::pad::kKeyH, host::pad::kKeyI, host::pad::kKeyJ,
    host::pad::kKeyK, host::pad::kKeyL, host::pad::kKeyM, host::pad::kKeyN, host::pad::kKeyO,
    host::pad::kKeyP, host::pad::kKeyQ, host::pad::kKeyR, host::pad::kKeyS, host::pad::kKeyT,
    host::pad::kKeyU, host::pad::kKeyV, host::pad::kKeyW, host::pad::kKeyX, host::pad::kKeyY,
    host::pad::kKeyZ,
    // 47-56: 1-9, 0
    host::pad::kKey1, host::pad::kKey2, host::pad::kKey3, host::pad::kKey4, host::pad::kKey5,
    host::pad::kKey6, host::pad::kKey7, host::pad::kKey8, host::pad::kKey9, host::pad::kKey0,
    // 57-76: control keys and punctuation
    host::pad::kKeyReturn, host::pad::kKeyEscape, host::pad::kKeyBackspace, host::pad::kKeyTab,
    host::pad::kKeySpace, host::pad::kKeyMinus, host::pad::kKeyCircumflex, host::pad::kKeyAt,
    host::pad::kKeyColon, host::pad::kKeyYen, host::pad::kKeyEquals,
    host::pad::kKeyLeftBracket, host::pad::kKeyRightBracket, host::pad::kKeyApostrophe,
    host::pad::kKeyGrave, host::pad::kKeyBackslash, host::pad::kKeySemicolon,
    host::pad::kKeyComma, host::pad::kKeyPeriod, host::pad::kKeySlash,
    // 77-92: the keypad
    host::pad::kKeyDivide, host::pad::kKeyMultiply, host::pad::kKeySubtract, host::pad::kKeyAdd,
    host::pad::kKeyPadEnter, host::pad::kKeyPad1, host::pad::kKeyPad2, host::pad::kKeyPad3,
    host::pad::kKeyPad4, host::pad::kKeyPad5, host::pad::kKeyPad6, host::pad::kKeyPad7,
    host::pad::kKeyPad8, host::pad::kKeyPad9, host::pad::kKeyPad0, host::pad::kKeyDecimal,
    // 93-98: modifiers
    host::pad::kKeyLeftControl, host::pad::kKeyLeftShift, host::pad::kKeyLeftAlt,
    host::pad::kKeyRightControl, host::pad::kKeyRightShift, host::pad::kKeyRightAlt,
};

// The scan code of a key row; 0 (no key) outside 0-98.
inline int32_t GetKeyRowScanCode(int32_t row)
{
    return row >= 0 && row < kKeyRowCount ? kKeyRowScanCodes[row] : 0;
}

// The entries of a slot; kNoBinding for a slot outside 0-23.
int32_t GetKeyBinding(int32_t slot);
int32_t GetMouseBinding(int32_t slot);
// Stores one entry; a slot outside 0-23 is ignored.
void SetKeyBinding(int32_t slot, int32_t row);
void SetMouseBinding(int32_t slot, int32_t code);
// Empties both tables.
void ClearBindings();

}  // namespace qmx::io
