#include "layout/caption/btn_caption_keys.h"

#include <cstring>
#include <iterator>

#include "host/os/keyboard_layout.h"

namespace Layout {
namespace {

constexpr CaptionPicture kPictures[kCaptionPictureCount] = {
    {"cmn_button_rstk_00", 0, 15, false},    {"cmn_button_rstk_01", 0, 17, false},
    {"cmn_button_rstk_02", 0, 18, false},    {"cmn_button_rstk_03", 0, 16, false},
    {"cmn_button_maru_off", 1, 1, false},    {"cmn_button_maru_on", 1, 1, true},
    {"cmn_button_x_off", 2, 3, false},       {"cmn_button_x_on", 2, 3, true},
    {"cmn_button_zr_off", 3, 7, false},      {"cmn_button_zr_on", 3, 7, true},
    {"cmn_button_zr_hold_off", 4, 7, false}, {"cmn_button_zr_hold_on", 4, 7, true},
    {"cmn_button_b_off", 5, 0, false},       {"cmn_button_b_on", 5, 0, true},
    {"cmn_button_l_hold_off", 6, 4, false},  {"cmn_button_l_hold_on", 6, 4, true},
    {"cmn_button_y_off", 7, 2, false},       {"cmn_button_y_on", 7, 2, true},
    {"cmn_button_zl_off", 8, 5, false},      {"cmn_button_zl_on", 8, 5, true},
    {"cmn_button_zl_hold_off", 9, 5, false}, {"cmn_button_zl_hold_on", 9, 5, true},
};

// The action of each kind from 1 on; kind 0 goes by its variant.
constexpr int32_t kKindActions[kCaptionIconKindCount] = {-1, 1, 3, 7, 7, 0, 4, 2, 5, 5};
constexpr int32_t kStickActions[] = {15, 17, 18, 16};

// Index 99 has no key.
constexpr const char* kKeyNames[kCaptionKeyNameCount] = {
    "F1",       "F2",       "F3",        "F4",       "F5",         "F6",          "F7",       "F8",
    "F9",       "F10",      "F11",       "Ins",      "Home",       "PageUp",      "Delete",   "End",
    "PageDown", "Right",    "Left",      "Down",     "Up",         "A",           "B",        "C",
    "D",        "E",        "F",         "G",        "H",          "I",           "J",        "K",
    "L",        "M",        "N",         "O",        "P",          "Q",           "R",        "S",
    "T",        "U",        "V",         "W",        "X",          "Y",           "Z",        "1",
    "2",        "3",        "4",         "5",        "6",          "7",           "8",        "9",
    "0",        "enter",    "esc",       "Backspace", "tab",       "space",       "Minus",    "CIRCUMFLEX",
    "AT",       "COLON",    "YEN",       "EQUALS",   "LBRACKET",   "RBRACKET",    "APOSTROPHE", "GRAVE",
    "BACKSLASH", "SEMICOLON", "COMMA",   "PERIOD",   "SLASH",      "DIVIDE",      "MULTIPLY", "SUBTRACT",
    "ADD",      "NUMPADENTER", "NUMPAD1", "NUMPAD2", "NUMPAD3",    "NUMPAD4",     "NUMPAD5",  "NUMPAD6",
    "NUMPAD7",  "NUMPAD8",  "NUMPAD9",   "NUMPAD0",  "DECIMAL",    "LCONTROL",    "LSHIFT",   "Alt_L",
    "RCONTROL", "RSHIFT",   "Alt_R",     nullptr,    "Mouse_L",    "Mouse_R",     "Mouse_Mid",
};

struct Replacement {
    const char* from;
    const char* to;
};
constexpr Replacement kGermanKeys[] = {{"EQUALS", "APOSTROPHE"}, {"BACKSLASH", "RBRACKET"}, {"APOSTROPHE", "COLON"},
                                       {"LBRACKET", "AT"},       {"RBRACKET", "LBRACKET"},  {"Y", "Z"},
                                       {"Z", "Y"}};
constexpr Replacement kFrenchKeys[] = {{"APOSTROPHE", "COLON"}, {"BACKSLASH", "RBRACKET"}, {"LBRACKET", "AT"},
                                       {"RBRACKET", "LBRACKET"}, {"W", "Z"},              {"Z", "W"}};
constexpr Replacement kUnitedKingdomKeys[] = {{"BACKSLASH", "AT"}};

template <size_t N>
const char* Replace(const Replacement (&table)[N], const char* name)
{
    for (const Replacement& row : table)
        if (std::strcmp(row.from, name) == 0)
            return row.to;
    return name;
}

}  // namespace

const CaptionPicture* GetCaptionPicture(int32_t index)
{
    return index >= 0 && index < kCaptionPictureCount ? &kPictures[index] : nullptr;
}

int32_t GetCaptionIconAction(int32_t kind, int32_t variant)
{
    if (kind == kCaptionStickKind)
        return variant >= 0 && variant < static_cast<int32_t>(std::size(kStickActions)) ? kStickActions[variant] : -1;
    return kind > kCaptionStickKind && kind < kCaptionIconKindCount ? kKindActions[kind] : -1;
}

const char* GetCaptionKeyName(int32_t keyIndex)
{
    return keyIndex >= 0 && keyIndex < kCaptionKeyNameCount ? kKeyNames[keyIndex] : nullptr;
}

const char* ReplaceCaptionKeyName(const char* name, uint32_t keyboardLayout)
{
    if (name == nullptr)
        return nullptr;
    switch (keyboardLayout) {
    case host::os::kKeyboardLayoutGerman: return Replace(kGermanKeys, name);
    case host::os::kKeyboardLayoutFrench: return Replace(kFrenchKeys, name);
    case host::os::kKeyboardLayoutUnitedKingdom: return Replace(kUnitedKingdomKeys, name);
    default: return name;
    }
}

}  // namespace Layout
