// Game::PhotoMode::PhotoModeController: runs photo mode, the pause in
// which the player composes a picture of the live scene (photo mode
// stores no photograph: the picture is the screen itself). The in-game
// scene embeds one controller: Enter once the photo-mode layouts (kinds
// 108-119) and message file 19 are loaded, Start after the fade, Update
// every frame until it answers false (the player confirmed leaving), Exit
// once the screen has faded, Destroy with the scene.
//
// The controller owns the filter, the posed characters, the menu and the
// ghost phenomenon and drives them in a fixed order each frame; it moves
// between the camera page, the character pages, the quit question and the
// one-time notice (PhotoModeState).
//
// Thread rules: update thread only; no locks.
#pragma once
#include <cstdint>

#include "game/photo_mode/phenomenon/ghost_phenomenon.h"
#include "game/photo_mode/characters/photo_mode_characters.h"
#include "game/photo_mode/photo_mode_filter.h"
#include "game/photo_mode/menu/photo_mode_menu.h"

namespace Layout {
class LayoutCommonWindow;
class PhotoModeKeyLayout;
class PhotoModeSettingLayout;
}  // namespace Layout

namespace Game::PhotoMode {

// Actions the controller reads (and the menus' kMenuBackAction).
constexpr int32_t kToggleMenuAction = 2;
constexpr int32_t kCharacterPagesAction = 15;
// The quit question (yes/no, the cursor on "no") and the one-time notice.
constexpr int32_t kQuitQuestionMessage = 19058;
constexpr uint32_t kQuitQuestionMode = 0x20003;
constexpr int32_t kNoticeMessage = 19062;

class PhotoModeController {
public:
    enum PhotoModeState : int32_t {
        Inactive = -1,
        CameraPage = 1,
        CharacterPage = 2,
        QuitQuestion = 3,
        Notice = 4,
    };

    PhotoModeController() = default;
    PhotoModeController(const PhotoModeController&) = delete;
    PhotoModeController& operator=(const PhotoModeController&) = delete;

    // Forgets the layouts and frees what the parts hold; Exit must have
    // run before (the world's characters are not touched).
    void Destroy();
    void Enter();
    // The first state: the notice when the story manager holds it, else
    // the camera page with the menu coming in.
    void Start();
    // One frame; false once the quit question was confirmed.
    bool Update(float step);
    void Exit();

    int32_t GetState() const { return m_state; }
    int32_t GetPreviousState() const { return m_previousState; }
    bool IsEntered() const { return m_entered != 0; }
    Layout::PhotoModeSettingLayout* GetSettingLayout() const { return m_settingLayout; }
    Layout::PhotoModeKeyLayout* GetKeyLayout() const { return m_keyLayout; }
    PhotoModeFilter& GetFilter() { return m_filter; }
    PhotoModeCharacters& GetCharacters() { return m_characters; }
    PhotoModeMenu& GetMenu() { return m_menu; }
    GhostPhenomenon& GetGhostPhenomenon() { return m_ghostPhenomenon; }

private:
    // The quit question's part of a frame; false once leaving was confirmed.
    bool UpdateQuitQuestion();
    void UpdateNotice();
    void UpdateCameraPage(float step);
    void UpdateCharacterPage(float step);
    void OpenQuitQuestion();
    // "IN" on the panel (with "root" shown) and on the guide.
    void BringMenuIn();

    Layout::PhotoModeSettingLayout* m_settingLayout = nullptr;  // not owned
    Layout::PhotoModeKeyLayout* m_keyLayout = nullptr;          // not owned
    Layout::LayoutCommonWindow* m_commonWindow = nullptr;       // not owned
    uint8_t m_entered = 0;
    int32_t m_state = Inactive;
    int32_t m_previousState = Inactive;
    PhotoModeFilter m_filter;
    PhotoModeCharacters m_characters;
    PhotoModeMenu m_menu;
    GhostPhenomenon m_ghostPhenomenon;
};

}  // namespace Game::PhotoMode
