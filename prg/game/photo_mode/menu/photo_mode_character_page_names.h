// The character pages' own names: their texts, panes, animations and rows,
// and the pad and sound calls the page's files share.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>

#include "game/photo_mode/menu/photo_mode_character_page.h"
#include "game/photo_mode/photo_mode_io.h"
#include "game/photo_mode/menu/photo_mode_menu_common.h"

namespace Game::PhotoMode::CharacterPageNames {

// Texts the page writes.
constexpr int32_t kNoneMessage = 19016;
constexpr int32_t kNoExpressionMessage = 19026;
// Only names in this range are shown; other answers leave the value as is.
constexpr int32_t kFirstNameMessage = 19000;
constexpr int32_t kLastNameMessage = 19257;
// The refused choice's message window: an OK window, no timers.
constexpr uint32_t kRefusedChoiceMode = 2;
constexpr int32_t kNoAutoTimer = -1;
constexpr int32_t kNoHold = 0;

// rowEnabled: the player settings, the NPC settings, then the choice rows.
constexpr int32_t kFirstNpcSettingsRow = PhotoModeCharacterPage::kPlayerRowCount;
constexpr int32_t kFirstChoiceRow = kFirstNpcSettingsRow + PhotoModeCharacterPage::kNpcSettingsRowCount;
// Rows of the settings.
constexpr int32_t kPlayerShownRow = 0;
constexpr int32_t kPlayerPoseRow = 1;
constexpr int32_t kPlayerExpressionRow = 2;
constexpr int32_t kNpcCharacterRow = 0;
constexpr int32_t kNpcShownRow = 1;
constexpr int32_t kNpcPoseRow = 2;
constexpr int32_t kNpcExpressionRow = 3;

// Panes shown by sub-page.
constexpr const char* kPlayerSettingsPane = "setting_chara";
constexpr const char* kNpcListPane = "list_npc";
constexpr const char* kNpcSettingsPane = "setting_chara_list4";
constexpr const char* kChoiceListPane = "list_npc_nocost";
constexpr const char* kRootPane = "root";
constexpr const char* kPlayerNamePane = "text_charaname";
constexpr const char* kCostTotalPane = "text_npc_head_num_00";
constexpr const char* kCostLimitPane = "text_npc_head_num_02";

// Animations.
constexpr const char* kPlayerSettingsIn = "setting_chara_FI";
constexpr const char* kPlayerSettingsOut = "setting_chara_FO";
constexpr const char* kNpcSettingsIn = "setting_chara_FI_list4";
constexpr const char* kNpcSettingsOut = "setting_chara_FO_list4";
constexpr const char* kNpcListIn = "list_npc_FI";
constexpr const char* kNpcListOut = "list_npc_FO";
constexpr const char* kChoiceListIn = "list_npc_nocost_FI";
constexpr const char* kChoiceListOut = "list_npc_nocost_FO";
constexpr const char* kListCursorPosition = "npc_cursor_POS";
constexpr const char* kListCursorLoop = "npc_cursor_LOOP";
constexpr const char* kPlayerCursorPosition = "chara_cursor_POS";
constexpr const char* kPlayerCursorLoop = "chara_cursor_LOOP";
constexpr const char* kNpcCursorPosition = "chara_cursor_POS_list4";
constexpr const char* kNpcCursorLoop = "chara_cursor_LOOP_list4";
constexpr const char* kChoiceCursorPosition = "cursor_pos_npc_nocost";
constexpr const char* kArrowPrefix = "chara";
constexpr const char* kNpcArrowSuffix = "_list4";

inline bool IsShownName(int32_t id) { return id >= kFirstNameMessage && id <= kLastNameMessage; }

// -1 up, +1 down, 0 neither.
inline int32_t VerticalStep()
{
    if (IsMenuPulsed(kMenuUpAction))
        return -1;
    return IsMenuPulsed(kMenuDownAction) ? 1 : 0;
}

// -1 left, +1 right, 0 neither.
inline int32_t HorizontalStep()
{
    if (IsMenuPulsed(kMenuLeftAction))
        return -1;
    return IsMenuPulsed(kMenuRightAction) ? 1 : 0;
}


// What a settings row changes.
constexpr int32_t kShownSetting = 0;
constexpr int32_t kPoseSetting = 1;
constexpr int32_t kExpressionSetting = 2;

// The value text and cover of player settings row `row`, and of NPC settings row `row`.
inline std::string PlayerValuePane(int32_t row) { return FormatMenuName("text_chara_%02d_01", row); }
inline std::string PlayerCoverPane(int32_t row) { return FormatMenuName("No_Select_Win_chara_%02d", row); }
inline std::string NpcValuePane(int32_t row) { return FormatMenuName("text_chara_%02d_01_list4", row); }
inline std::string NpcCoverPane(int32_t row) { return FormatMenuName("No_Select_Win_chara_list4_%02d", row); }

}  // namespace Game::PhotoMode::CharacterPageNames
