// Game::PhotoMode::PhotoModeMenu: the setting menu of photo mode on the
// settings panel (layout kind 108) with its camera page (0) and character
// pages (1), and the button guide on the key layout (kind 109). It slides
// between the pages, shows and hides itself on request and keeps the guide
// written for the page and sub-page in use, in the glyph form of the input
// device present. The controller owns it by value: Setup from Enter,
// Update every frame the menu is shown, Reset from Exit.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/photo_mode/menu/photo_mode_button_guide.h"
#include "game/photo_mode/menu/photo_mode_camera_page.h"
#include "game/photo_mode/menu/photo_mode_character_page.h"
#include "game/photo_mode/menu/photo_mode_menu_common.h"
#include "layout/object/layout_object.h"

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
    enum Result : int32_t { kNothing = kMenuNothing, kHandled = kMenuHandled, kDecided = kMenuDecided, kBack = kMenuBack };

    // Writes the fixed texts, sets both pages up and shows the camera page
    // sliding in, with its guide. Null layouts: their panes are skipped.
    PhotoModeMenu() = default;
    // Not copied: the character pages keep a pointer to their menu.
    PhotoModeMenu(const PhotoModeMenu&) = delete;
    PhotoModeMenu& operator=(const PhotoModeMenu&) = delete;

    void Setup(Layout::PhotoModeSettingLayout* setting, Layout::PhotoModeKeyLayout* key, PhotoModeFilter* filter,
               PhotoModeCharacters* characters);
    // One frame of the current page's input (a Result); while shown, a
    // change of input device 0 rewrites the guide first.
    int32_t Update(float step);
    // False when `page` is current or a slide still plays; page 1 pauses
    // the photo camera, page 0 lets it move again.
    bool SwitchPage(int32_t page);
    // The current page's (and sub-page's) panes and the guide.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible != 0; }
    // Leaving photo mode: the pages' handles stop (the menu's own slides
    // play on) and the pages go back to no sub-page.
    void Reset();
    // Forgets the layouts and every part's handles; the menu is idle until
    // the next Setup.
    void Destroy();
    // The guide of the current page and sub-page, in the present glyph form.
    void WriteGuide();

    int32_t GetPage() const { return m_page; }
    // A slide between the pages still plays.
    bool IsSliding() const;
    bool HasDeviceGuide() const { return m_deviceGuide != 0; }
    // The NPC slot (0-4) or the player slot (0) whose settings the
    // character pages show; -1 otherwise, and always -1 off page 1.
    int32_t GetSelectedNpcSlot() const;
    int32_t GetSelectedPlayerSlot() const;
    PhotoModeCameraPage& GetCameraPage() { return m_cameraPage; }
    PhotoModeCharacterPage& GetCharacterPage() { return m_characterPage; }
    PhotoModeButtonGuide& GetGuide() { return m_guide; }
    Layout::PhotoModeSettingLayout* GetSettingLayout() const { return m_settingLayout; }
    Layout::PhotoModeKeyLayout* GetKeyLayout() const { return m_keyLayout; }

private:
    void WriteFixedTexts();
    void ReportPage();
    void SetSettingPane(const char* name, bool visible);

    Layout::PhotoModeSettingLayout* m_settingLayout = nullptr;  // not owned
    Layout::PhotoModeKeyLayout* m_keyLayout = nullptr;          // not owned
    PhotoModeCameraPage m_cameraPage;
    PhotoModeCharacterPage m_characterPage;
    Layout::LayoutObject m_slideIn;
    Layout::LayoutObject m_slideOut;
    PhotoModeButtonGuide m_guide;
    int32_t m_page = kNoPage;
    // The page and sub-page last told in the log.
    static constexpr int32_t kNotTold = -2;
    int32_t m_toldPage = kNoPage;
    int32_t m_toldSubPage = kNotTold;
    uint8_t m_visible = 0;
    uint8_t m_deviceGuide = 0;
};

}  // namespace Game::PhotoMode
