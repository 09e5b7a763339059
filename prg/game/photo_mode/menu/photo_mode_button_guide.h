// Game::PhotoMode::PhotoModeButtonGuide: the button guide of the photo-mode
// menu on the key layout (kind 109): twelve rows "00"-"11", each a text
// "text_00"-"text_11" of button glyphs and a description, in a window
// whose size the animation "win_size_1_11" gives, held at the number of
// shown rows minus one. Rows are written bottom-aligned: a page with fewer
// rows hides the first ones. Every glyph group has two forms: the pad's
// (two-glyph rows, while input device 0 is present) and the keys' (up to
// four glyphs).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>

#include "layout/object/layout_object.h"

namespace Layout {
class PhotoModeKeyLayout;
}

namespace Game::PhotoMode {

class PhotoModeButtonGuide {
public:
    static constexpr int32_t kRowCount = 12;

    // Binds the window handle to the key layout (null: writes do nothing).
    void Setup(Layout::PhotoModeKeyLayout* key);
    // The camera page's twelve rows.
    void WriteCameraPage(bool deviceGuide);
    // The rows of character sub-page 1-5; `npcRowZero`: the NPC settings'
    // cursor is on its first row (sub-pages 3 and 5). Other sub-pages leave
    // the guide as it is.
    void WriteCharacterPage(int32_t subPage, bool npcRowZero, bool deviceGuide);
    void Reset() { m_window.StopAnimation(); }
    // Forgets the key layout and the window handle.
    void Destroy();

    Layout::LayoutObject& GetWindow() { return m_window; }

private:
    Layout::PhotoModeKeyLayout* m_key = nullptr;  // not owned
    Layout::LayoutObject m_window;
};

// The message id of a glyph code (1-28); 0 for none, for code 16 (a
// literal markup, not a message) and outside.
int32_t GetGlyphMessage(int32_t code);
// The text of one guide row: each glyph's text followed by a blank, then
// the description; glyph codes end at the first 0 or after `count`.
std::u16string MakeGuideRowText(const int8_t* glyphs, int32_t count, int32_t description);

}  // namespace Game::PhotoMode
