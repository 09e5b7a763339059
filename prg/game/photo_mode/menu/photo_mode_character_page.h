// Game::PhotoMode::PhotoModeCharacterPage: the character pages of the
// photo-mode menu (page 1). An NPC list with the player's row and the five
// NPC slots leads to the player slot's settings (shown, pose, expression),
// an NPC slot's settings (which character, shown, pose, expression) and
// the scrolling choice list of the characters that may be placed, each
// with a cost; the five NPC slots together may cost at most kNpcCostLimit.
// It works on the slots of PhotoModeCharacters and writes the names they
// answer into the settings panel (kind 108).
//
// The menu holds the page by value: Setup from its own set-up, Update
// every frame it shows page 1, SetVisible from its own, Reset at Exit.
// After each Update the menu rewrites its button guide when
// TakeGuideRequest answers true; the guide depends on GetSubPage and, on
// the NPC settings, GetNpcCursor.
//
// Thread rules: update thread only.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/photo_mode/menu/photo_mode_menu_common.h"
#include "game/photo_mode/menu/photo_mode_npc_table.h"
#include "layout/object/layout_object.h"

namespace Layout {
class PhotoModeSettingLayout;
}

namespace Game::PhotoMode {

class PhotoModeCharacterSlot;
class PhotoModeCharacters;
class PhotoModeMenu;
struct NpcChoiceScene;

class PhotoModeCharacterPage {
public:
    enum CharacterSubPage : int32_t {
        kNoSubPage = -1,
        kPlayerSettings = 1,  // "setting_chara"
        kNpcList = 2,         // "list_npc"
        kNpcSettings = 3,     // "setting_chara_list4"
        kChoiceList = 4,      // "list_npc_nocost"
        kWaitLoading = 5,     // a chosen character loads
        kWaitMessage = 6,     // a refused choice's message is open
    };
    // What Update reports (the menu's results).
    enum Result : int32_t { kNothing = kMenuNothing, kHandled = kMenuHandled, kDecided = kMenuDecided, kBack = kMenuBack };

    static constexpr int32_t kNpcSlotCount = kPhotoModeNpcSlotCount;
    // Rows of the NPC list before the NPC slots: the player's row.
    static constexpr int32_t kListOffset = 1;
    static constexpr int32_t kListRowCount = kListOffset + kNpcSlotCount;
    static constexpr int32_t kPlayerRowCount = 3;
    static constexpr int32_t kNpcSettingsRowCount = 4;
    // Rows of the choice list shown at once.
    static constexpr int32_t kChoiceRowCount = 8;
    // Rows that may be enabled: player settings, NPC settings, choice rows.
    static constexpr int32_t kRowCount = kPlayerRowCount + kNpcSettingsRowCount + kChoiceRowCount;

    PhotoModeCharacterPage() = default;
    PhotoModeCharacterPage(const PhotoModeCharacterPage&) = delete;
    PhotoModeCharacterPage& operator=(const PhotoModeCharacterPage&) = delete;

    // Binds the handles, builds the choice list and preselects the
    // companion; the NPC list is current. A null layout or characters
    // leave the page without panes or slots (nothing is written or moved).
    void Setup(PhotoModeMenu* menu, Layout::PhotoModeSettingLayout* setting, PhotoModeCharacters* characters);
    // As Setup, with the scene the choice list leaves out given instead of
    // read from the characters.
    void Setup(PhotoModeMenu* menu, Layout::PhotoModeSettingLayout* setting, PhotoModeCharacters* characters,
               const NpcChoiceScene& scene);
    // One frame of the current sub-page's input: kNothing, kHandled,
    // kDecided, or kBack (only on the NPC list: back to the camera page).
    int32_t Update(float step);
    // Shows or hides the current sub-page's panes; false on the refused
    // choice's message, where nothing changes (the menu keeps its own
    // shown flag too).
    bool SetVisible(bool visible);
    // No sub-page, cursors at -1, handles stopped, lists and panes forgotten.
    void Reset();
    // As Reset, without touching the layouts: the handles and the
    // characters are forgotten.
    void Destroy();

    // The NPC slot (0-4) whose settings are open while the menu shows
    // page 1, else -1; the controller moves that slot.
    int32_t GetSelectedNpcSlot() const;
    // 0 while the player slot's settings are open on page 1, else -1.
    int32_t GetSelectedPlayerSlot() const;
    // True once after a sub-page change or a cursor move the guide shows.
    bool TakeGuideRequest();

    int32_t GetSubPage() const { return m_subPage; }
    int32_t GetListCursor() const { return m_listCursor; }
    int32_t GetPlayerCursor() const { return m_playerCursor; }
    int32_t GetNpcCursor() const { return m_npcCursor; }
    int32_t GetChoiceRow() const { return m_choiceRow; }
    int32_t GetChoiceScroll() const { return m_choiceScroll; }
    // Entry 0 is null ("none").
    const std::vector<const PhotoModeNpcRow*>& GetChoices() const { return m_choices; }
    // The row chosen for NPC slot `slot`, or null (also outside 0-4).
    const PhotoModeNpcRow* GetChosen(int32_t slot) const;
    int32_t GetCostTotal() const;
    // Player settings rows 0-2, NPC settings rows 3-6, choice rows 7-14.
    bool IsRowEnabled(int32_t row) const;

private:
    static constexpr size_t kHandleCount = 11;

    // Sub-pages (photo_mode_character_page_settings.cpp and _choices.cpp).
    int32_t UpdateNpcList();
    int32_t UpdatePlayerSettings();
    int32_t UpdateNpcSettings();
    int32_t UpdateChoiceList();
    int32_t UpdateWaitLoading();
    int32_t UpdateWaitMessage();

    NpcChoiceScene DescribeScene() const;
    PhotoModeCharacterSlot* PlayerSlot() const;
    // The slot of the NPC list row under the cursor; null on the player's row.
    PhotoModeCharacterSlot* NpcSlot() const;
    bool IsPageShown() const;
    // Either slide handle's animation runs.
    bool IsSliding() const;
    // Decide and back count only once no slide plays.
    bool PressedWhenSettled(int32_t action) const;
    std::array<Layout::LayoutObject*, kHandleCount> Handles();

    void WritePlayerSettings();
    void RefreshPlayerExpression();
    void MovePlayerCursor(int32_t row);
    void RefreshNpcSettings();
    void RefreshNpcExpression();
    void SetNpcRowEnabled(int32_t row, bool enabled);
    void MoveNpcCursor(int32_t row);
    // One left (-1) or right (+1) on a settings row of `slot`: the shown
    // flag, the pose or the expression, with its value text in `valuePane`.
    void StepSlotSetting(PhotoModeCharacterSlot& slot, int32_t setting, int32_t step, const std::string& valuePane);

    void OpenChoiceList();
    void LeaveChoiceList();
    void MoveChoiceCursor(int32_t step);
    void DecideChoice();
    void ShowListRow(int32_t slot);
    void WriteCostTotal();
    void FillChoiceRows();

    // Pane writes; nothing without the layout or the pane.
    void SetMessage(const std::string& pane, int32_t id);
    void SetNumber(const std::string& pane, int32_t value);
    void ClearText(const std::string& pane);
    void ShowPane(const std::string& pane, bool visible);
    void SetRowEnabled(int32_t row, bool enabled);

    Layout::PhotoModeSettingLayout* m_setting = nullptr;  // not owned
    PhotoModeMenu* m_menu = nullptr;                       // not owned
    PhotoModeCharacters* m_characters = nullptr;           // not owned
    std::vector<const PhotoModeNpcRow*> m_choices;
    const PhotoModeNpcRow* m_chosen[kNpcSlotCount] = {};
    uint8_t m_rowEnabled[kRowCount] = {};
    Layout::LayoutObject m_slideIn;
    Layout::LayoutObject m_slideOut;
    Layout::LayoutObject m_listCursorLoop;
    Layout::LayoutObject m_listCursorPosition;
    Layout::LayoutObject m_playerCursorLoop;
    Layout::LayoutObject m_playerCursorPosition;
    Layout::LayoutObject m_npcCursorLoop;
    Layout::LayoutObject m_npcCursorPosition;
    Layout::LayoutObject m_choiceCursorLoop;
    Layout::LayoutObject m_choiceCursorPosition;
    Layout::LayoutObject m_arrow;
    int32_t m_subPage = kNoSubPage;
    int32_t m_listCursor = -1;
    int32_t m_playerCursor = -1;
    int32_t m_npcCursor = -1;
    int32_t m_choiceRow = -1;
    int32_t m_choiceScroll = -1;
    bool m_guideRequested = false;
};

}  // namespace Game::PhotoMode
