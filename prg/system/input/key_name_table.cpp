#include "system/input/key_name_table.h"

#include <cstring>

#include "qmx/io/key_bindings.h"

namespace System::Input {
namespace {

constexpr const char* kNames[kKeyNameCount] = {
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11",
    "INSERT", "HOME", "PAGE_UP", "DEL", "END", "PAGE_DOWN",
    "RIGHT_ARROW", "LEFT_ARROW", "DOWN_ARROW", "UP_ARROW",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "KEY_1", "KEY_2", "KEY_3", "KEY_4", "KEY_5", "KEY_6", "KEY_7", "KEY_8", "KEY_9", "KEY_0",
    "ENTER", "ESC", "BS", "TAB", "SPACE", "MINUS", "^", "@", ":", "JP_YEN", "EN_EQUAL",
    "[", "]", "QUOTATION", "ACCENT", "BACKSLASH", "SEMICOLON", "COMMA", "PERIOD", "SLASH",
    "KPAD_SLASH", "KPAD_ASTERISK", "KPAD_MINUS", "KPAD_PLUS", "KPAD_ENTER",
    "KPAD_1", "KPAD_2", "KPAD_3", "KPAD_4", "KPAD_5", "KPAD_6", "KPAD_7", "KPAD_8", "KPAD_9",
    "KPAD_0", "KPAD_PERIOD",
    "CTRL_L", "SHIFT_L", "ALT_L", "CTRL_R", "SHIFT_R", "ALT_R",
};

struct Table {
    KeyName rows[kKeyNameCount];
};

constexpr Table BuildTable()
{
    Table table{};
    for (int32_t row = 0; row < kKeyNameCount; ++row)
        table.rows[row] = KeyName{kNames[row], qmx::io::kKeyRowScanCodes[row], row};
    return table;
}

constexpr Table kTable = BuildTable();
static_assert(kKeyNameCount == qmx::io::kKeyRowCount, "one name per key row");

}  // namespace

const KeyName (&KeyNameTable)[kKeyNameCount] = kTable.rows;

int32_t FindKeyRow(const char* name)
{
    if (name == nullptr)
        return -1;
    for (const KeyName& key : KeyNameTable) {
        if (std::strcmp(key.name, name) == 0)
            return key.row;
    }
    return -1;
}

}  // namespace System::Input
