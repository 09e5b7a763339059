// The game's rules for texts placed into panes when no game pad is present:
// twenty message ids have keyboard versions, and ten button-glyph codes
// widen into sequences of key glyphs ("^20~09~" becomes four key glyphs).
// Also the colour rule of text panes: channels are written linearised,
// trunc(255 x (c / 255) ^ 2.2), with alpha 255.
//
// Thread rules: pure (the caller says whether a pad is present); any thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Layout {

// The keyboard version of a message id without a pad; the id itself with
// one, or for an id without a keyboard version.
int32_t RemapMessageId(int32_t id, bool padConnected);

// Units of the widened text before its null unit.
size_t GetWidenedLength(const char16_t* text);
// True when the text holds a code that widens.
bool HasWideningGlyphs(const char16_t* text);
// Writes the widened text and its null unit; false (out empty) when the
// capacity is below GetWidenedLength + 1 or a pointer is null.
bool WidenButtonGlyphs(const char16_t* text, char16_t* out, size_t capacity);

struct TextColour {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
};
TextColour ToTextPaneColour(uint8_t r, uint8_t g, uint8_t b);

}  // namespace Layout
