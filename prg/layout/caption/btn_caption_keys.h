// The tables of the button caption: the 22 pad pictures of the ten icon
// kinds with the key-configuration action each stands for, the 103 key
// names of the keyboard pictures, and the key-name replacements of the
// German, French and United Kingdom keyboard layouts.
#pragma once
#include <cstdint>

namespace Layout {

// Icon kinds 0-9; kind 0 is the right stick (four pictures, one per
// variant), the others have an off and an on picture.
constexpr int32_t kCaptionIconKindCount = 10;
constexpr int32_t kCaptionStickKind = 0;
constexpr int32_t kCaptionPictureCount = 22;
// Key indexes of the key configuration that have a table row.
constexpr int32_t kCaptionKeyNameCount = 103;

struct CaptionPicture {
    const char* name;  // the pad picture, also the picture pane's base name
    int32_t kind;
    int32_t action;  // key-configuration action
    bool on;         // "_on" keyboard picture (else "_off")
};

// Picture 0-21 in table order; null outside.
const CaptionPicture* GetCaptionPicture(int32_t index);
// The key-configuration action of an icon: kind 0 by variant 0-3, the
// others by kind; -1 for another kind, or kind 0 with another variant.
int32_t GetCaptionIconAction(int32_t kind, int32_t variant);
// The name of a key index; null for index 99 and for indexes outside the
// table (a stored byte can hold up to 255).
const char* GetCaptionKeyName(int32_t keyIndex);
// The name a keyboard layout's pictures use for a key: the first matching
// replacement of the layout, else the name itself.
const char* ReplaceCaptionKeyName(const char* name, uint32_t keyboardLayout);

}  // namespace Layout
