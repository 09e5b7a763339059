// The character pages' settings: the player slot's (shown, pose,
// expression) and an NPC slot's (which character, shown, pose, expression).
#include <string>

#include "game/photo_mode/menu/photo_mode_character_page.h"
#include "game/photo_mode/menu/photo_mode_character_page_names.h"
#include "game/photo_mode/characters/photo_mode_characters.h"
#include "game/photo_mode/photo_mode_io.h"
#include "game/photo_mode/menu/photo_mode_menu_common.h"
#include "system/milestone_report.h"

namespace Game::PhotoMode {

namespace cpn = CharacterPageNames;

namespace {

// The value a settings row came to: the shown flag, the pose's or the
// expression's index (the panes show names, which say less than that).
void ReportSettingRowChange(const PhotoModeCharacterSlot& slot, bool player, int32_t row, int32_t setting)
{
    const char* what = setting == cpn::kShownSetting ? "shown" : setting == cpn::kPoseSetting ? "pose" : "expression";
    const int32_t value = setting == cpn::kShownSetting  ? (slot.IsShown() ? 1 : 0)
                          : setting == cpn::kPoseSetting ? slot.poseIndex
                                                         : slot.expressionIndex;
    if (player)
        System::ReportMilestone("photo mode: character row %d of the player, %s %d", static_cast<int>(row), what,
                                static_cast<int>(value));
    else
        System::ReportMilestone("photo mode: character row %d of NPC slot %d, %s %d", static_cast<int>(row),
                                static_cast<int>(slot.slotIndex), what, static_cast<int>(value));
}

}  // namespace

PhotoModeCharacterSlot* PhotoModeCharacterPage::PlayerSlot() const
{
    return m_characters != nullptr ? m_characters->GetPlayerSlot() : nullptr;
}

PhotoModeCharacterSlot* PhotoModeCharacterPage::NpcSlot() const
{
    return m_characters != nullptr ? m_characters->GetNpcSlot(m_listCursor - kListOffset) : nullptr;
}

void PhotoModeCharacterPage::StepSlotSetting(PhotoModeCharacterSlot& slot, int32_t setting, int32_t step,
                                             const std::string& valuePane)
{
    if (setting == cpn::kShownSetting) {
        slot.SetShown(!slot.IsShown());
        SetMessage(valuePane, slot.IsShown() ? kOnMessage : kOffMessage);
    } else if (setting == cpn::kPoseSetting) {
        if (step < 0)
            slot.PreviousPose();
        else
            slot.NextPose();
        if (cpn::IsShownName(slot.GetPoseName()))
            SetMessage(valuePane, slot.GetPoseName());
    } else {
        if (step < 0)
            slot.PreviousExpression();
        else
            slot.NextExpression();
        const int32_t name = slot.GetExpressionName();
        SetMessage(valuePane, cpn::IsShownName(name) ? name : cpn::kNoExpressionMessage);
    }
}

// ---- player settings ----

void PhotoModeCharacterPage::WritePlayerSettings()
{
    const PhotoModeCharacterSlot* slot = PlayerSlot();
    if (slot == nullptr)
        return;
    SetMessage(cpn::PlayerValuePane(cpn::kPlayerShownRow), slot->IsShown() ? kOnMessage : kOffMessage);
    if (cpn::IsShownName(slot->GetPoseName()))
        SetMessage(cpn::PlayerValuePane(cpn::kPlayerPoseRow), slot->GetPoseName());
    RefreshPlayerExpression();
}

void PhotoModeCharacterPage::RefreshPlayerExpression()
{
    const PhotoModeCharacterSlot* slot = PlayerSlot();
    const bool changeable = slot != nullptr && slot->CanChangeExpression();
    const int32_t name = slot != nullptr ? slot->GetExpressionName() : -1;
    SetMessage(cpn::PlayerValuePane(cpn::kPlayerExpressionRow),
               changeable && cpn::IsShownName(name) ? name : cpn::kNoExpressionMessage);
    SetRowEnabled(cpn::kPlayerExpressionRow, changeable);
    ShowPane(cpn::PlayerCoverPane(cpn::kPlayerExpressionRow), !changeable);
    if (!changeable && m_playerCursor == cpn::kPlayerExpressionRow)
        MovePlayerCursor(0);
}

void PhotoModeCharacterPage::MovePlayerCursor(int32_t row)
{
    m_playerCursor = row;
    m_playerCursorPosition.SetAnimationFrameByName(cpn::kPlayerCursorPosition, row);
    PlayMenuAnimation(m_playerCursorLoop, cpn::kPlayerCursorLoop);
}

int32_t PhotoModeCharacterPage::UpdatePlayerSettings()
{
    if (PressedWhenSettled(kMenuBackAction)) {
        PlayMenuAnimation(m_slideOut, cpn::kPlayerSettingsOut);
        m_subPage = kNpcList;
        m_guideRequested = true;
        PlayMenuSound(kBackSound);
        return kHandled;
    }
    if (const int32_t step = cpn::VerticalStep(); step != 0) {
        const int32_t target = m_playerCursor + step;
        if (target < 0 || target >= kPlayerRowCount || !IsRowEnabled(target))
            return kNothing;
        MovePlayerCursor(target);
        PlayMenuSound(kCursorSound);
        return kHandled;
    }
    const int32_t step = cpn::HorizontalStep();
    PhotoModeCharacterSlot* slot = PlayerSlot();
    if (step == 0 || slot == nullptr)
        return kNothing;
    const int32_t setting = m_playerCursor == cpn::kPlayerShownRow  ? cpn::kShownSetting
                            : m_playerCursor == cpn::kPlayerPoseRow ? cpn::kPoseSetting
                                                                    : cpn::kExpressionSetting;
    StepSlotSetting(*slot, setting, step, cpn::PlayerValuePane(m_playerCursor));
    ReportSettingRowChange(*slot, true, m_playerCursor, setting);
    if (setting == cpn::kPoseSetting)
        RefreshPlayerExpression();
    PlayMenuAnimation(m_arrow, MakeArrowAnimationName(cpn::kArrowPrefix, step > 0, m_playerCursor, "").c_str());
    PlayMenuSound(kCursorSound);
    return kHandled;
}

// ---- NPC settings ----

void PhotoModeCharacterPage::RefreshNpcSettings()
{
    const int32_t index = m_listCursor - kListOffset;
    const PhotoModeNpcRow* row = GetChosen(index);
    const PhotoModeCharacterSlot* slot = NpcSlot();
    SetMessage(cpn::NpcValuePane(cpn::kNpcCharacterRow), row != nullptr ? row->npcName : cpn::kNoneMessage);
    SetMessage(cpn::NpcValuePane(cpn::kNpcShownRow), slot != nullptr && slot->IsShown() ? kOnMessage : kOffMessage);
    if (row != nullptr && slot != nullptr) {
        SetNpcRowEnabled(cpn::kNpcPoseRow, true);
        if (cpn::IsShownName(slot->GetPoseName()))
            SetMessage(cpn::NpcValuePane(cpn::kNpcPoseRow), slot->GetPoseName());
        else
            ClearText(cpn::NpcValuePane(cpn::kNpcPoseRow));
        RefreshNpcExpression();
    } else {
        SetNpcRowEnabled(cpn::kNpcPoseRow, false);
        SetNpcRowEnabled(cpn::kNpcExpressionRow, false);
        if (m_npcCursor == cpn::kNpcPoseRow || m_npcCursor == cpn::kNpcExpressionRow)
            MoveNpcCursor(0);
    }
}

void PhotoModeCharacterPage::RefreshNpcExpression()
{
    const PhotoModeCharacterSlot* slot = NpcSlot();
    const bool changeable = slot != nullptr && slot->CanChangeExpression();
    const int32_t name = slot != nullptr ? slot->GetExpressionName() : -1;
    SetMessage(cpn::NpcValuePane(cpn::kNpcExpressionRow), changeable && cpn::IsShownName(name) ? name : cpn::kNoExpressionMessage);
    SetNpcRowEnabled(cpn::kNpcExpressionRow, changeable);
    if (!changeable && m_npcCursor == cpn::kNpcExpressionRow)
        MoveNpcCursor(0);
}

void PhotoModeCharacterPage::SetNpcRowEnabled(int32_t row, bool enabled)
{
    SetRowEnabled(cpn::kFirstNpcSettingsRow + row, enabled);
    ShowPane(cpn::NpcCoverPane(row), !enabled);
}

void PhotoModeCharacterPage::MoveNpcCursor(int32_t row)
{
    m_npcCursor = row;
    m_npcCursorPosition.SetAnimationFrameByName(cpn::kNpcCursorPosition, row);
    PlayMenuAnimation(m_npcCursorLoop, cpn::kNpcCursorLoop);
}

int32_t PhotoModeCharacterPage::UpdateNpcSettings()
{
    if (PressedWhenSettled(kMenuBackAction)) {
        PlayMenuAnimation(m_slideOut, cpn::kNpcSettingsOut);
        m_subPage = kNpcList;
        m_guideRequested = true;
        PlayMenuSound(kBackSound);
        return kHandled;
    }
    if (const int32_t step = cpn::VerticalStep(); step != 0) {
        const int32_t target = m_npcCursor + step;
        if (target < 0 || target >= kNpcSettingsRowCount || !IsRowEnabled(cpn::kFirstNpcSettingsRow + target))
            return kNothing;
        MoveNpcCursor(target);
        m_guideRequested = true;
        PlayMenuSound(kCursorSound);
        return kHandled;
    }
    if (m_npcCursor == cpn::kNpcCharacterRow) {
        if (!PressedWhenSettled(kMenuDecideAction))
            return kNothing;
        OpenChoiceList();
        return kDecided;
    }
    const int32_t step = cpn::HorizontalStep();
    PhotoModeCharacterSlot* slot = NpcSlot();
    if (step == 0 || slot == nullptr)
        return kNothing;
    const int32_t setting = m_npcCursor == cpn::kNpcShownRow  ? cpn::kShownSetting
                            : m_npcCursor == cpn::kNpcPoseRow ? cpn::kPoseSetting
                                                              : cpn::kExpressionSetting;
    StepSlotSetting(*slot, setting, step, cpn::NpcValuePane(m_npcCursor));
    ReportSettingRowChange(*slot, false, m_npcCursor, setting);
    if (setting == cpn::kPoseSetting)
        RefreshNpcExpression();
    PlayMenuAnimation(m_arrow,
                      MakeArrowAnimationName(cpn::kArrowPrefix, step > 0, m_npcCursor, cpn::kNpcArrowSuffix).c_str());
    PlayMenuSound(kCursorSound);
    return kHandled;
}

}  // namespace Game::PhotoMode
