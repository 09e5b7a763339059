// The keyboard keys the key configuration can assign, by key row: the row
// is what the option record stores and the pads bind, the scan code what
// the keyboard reports.
#pragma once
#include <cstdint>

namespace System::Input {

struct KeyName {
    const char* name;
    int32_t scanCode;
    int32_t row;
};

constexpr int32_t kKeyNameCount = 99;

extern const KeyName (&KeyNameTable)[kKeyNameCount];

// The row of a key name, or -1.
int32_t FindKeyRow(const char* name);

}  // namespace System::Input
