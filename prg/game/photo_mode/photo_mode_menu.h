// Game::PhotoMode::PhotoModeMenu: the setting menu of photo mode (layout
// kind 108) with its camera page (0) and character pages (1), and the
// button guide (kind 109). The controller owns it by value.
//
// A shell until the menu itself is built: it keeps the page and the shown
// flag, shows and hides the panes those stand for and pauses the photo
// camera while the character pages are up, as the menu does; what its
// Update reports, whether a slide still plays and which slot the
// character pages show are set by the caller (tests) in place of the
// player's choices.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {
class PhotoModeKeyLayout;
class PhotoModeSettingLayout;
}  // namespace Layout

namespace Game::PhotoMode {

class PhotoModeCharacters;
class PhotoModeFilter;

class PhotoModeMenu {
public:
    enum Page : int32_t { kNoPage = -1, kCameraPage = 0, kCharacterPages = 1 };
    // What Update reports.
    enum Result : int32_t { kNothing = 0, kHandled = 1, kDecided = 2, kBack = 3 };

    // Page 0, shown: "setting_camera" and the guide's "root" shown.
    void Setup(Layout::PhotoModeSettingLayout* setting, Layout::PhotoModeKeyLayout* key, PhotoModeFilter* filter,
               PhotoModeCharacters* characters);
    // One frame of the current page's input; the shell reports
    // `nextResult` once.
    int32_t Update(float step);
    // False when `page` is current or a slide still plays; page 1 pauses
    // the photo camera, page 0 lets it move again.
    bool SwitchPage(int32_t page);
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    // Leaving photo mode: the pages go back to no sub-page.
    void Reset();
    // Forgets the layouts and their handles.
    void Destroy();
    int32_t GetPage() const { return m_page; }
    // The NPC slot (0-4) or the player slot (0) whose settings the
    // character pages show; -1 otherwise, and always -1 off page 1.
    int32_t GetSelectedNpcSlot() const { return m_page == kCharacterPages ? selectedNpcSlot : -1; }
    int32_t GetSelectedPlayerSlot() const { return m_page == kCharacterPages ? selectedPlayerSlot : -1; }

    // ---- the shell's answers ----
    int32_t nextResult = kNothing;
    bool sliding = false;
    int32_t selectedNpcSlot = -1;
    int32_t selectedPlayerSlot = -1;
    int32_t updates = 0;
    int32_t resets = 0;

private:
    Layout::PhotoModeSettingLayout* m_setting = nullptr;  // not owned
    Layout::PhotoModeKeyLayout* m_key = nullptr;          // not owned
    PhotoModeFilter* m_filter = nullptr;                  // not owned
    PhotoModeCharacters* m_characters = nullptr;          // not owned
    int32_t m_page = kNoPage;
    bool m_visible = false;
};

}  // namespace Game::PhotoMode
