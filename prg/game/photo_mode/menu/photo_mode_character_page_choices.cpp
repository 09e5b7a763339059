// The character pages' choice list: entering and leaving it, choosing a
// character for the NPC slot whose settings are open (refused by the cost
// limit or a non-enemy already placed), scrolling, and the waits for the
// chosen character to load and for a refusal's message to close.
#include <string>

#include "game/photo_mode/menu/photo_mode_character_page.h"
#include "game/photo_mode/menu/photo_mode_character_page_names.h"
#include "game/photo_mode/characters/photo_mode_characters.h"
#include "game/photo_mode/menu/photo_mode_menu.h"
#include "game/photo_mode/menu/photo_mode_npc_choices.h"
#include "layout/common/layout_common_loading_simple.h"
#include "layout/common/layout_common_window.h"
#include "layout/photo/photo_mode_setting_layout.h"

namespace Game::PhotoMode {

namespace cpn = CharacterPageNames;

void PhotoModeCharacterPage::OpenChoiceList()
{
    ShowPane(cpn::kChoiceListPane, true);
    PlayMenuAnimation(m_slideIn, cpn::kChoiceListIn);
    PlayMenuAnimation(m_slideOut, cpn::kNpcListOut);
    if (m_setting != nullptr) {
        m_setting->SetScrollBarVisible(true);
        m_setting->ShowScrollBar(false);
    }
    m_subPage = kChoiceList;
    m_guideRequested = true;
    PlayMenuSound(kDecideSound);
}

void PhotoModeCharacterPage::LeaveChoiceList()
{
    PlayMenuAnimation(m_slideIn, cpn::kNpcListIn);
    PlayMenuAnimation(m_slideOut, cpn::kChoiceListOut);
    // The scroll bar goes with the list, however the list is left.
    if (m_setting != nullptr)
        m_setting->HideScrollBar();
    m_subPage = kNpcSettings;
    m_guideRequested = true;
}

int32_t PhotoModeCharacterPage::UpdateChoiceList()
{
    if (PressedWhenSettled(kMenuBackAction)) {
        LeaveChoiceList();
        PlayMenuSound(kBackSound);
        return kHandled;
    }
    if (PressedWhenSettled(kMenuDecideAction)) {
        DecideChoice();
        PlayMenuSound(kDecideSound);
        return kDecided;
    }
    const int32_t step = cpn::VerticalStep();
    if (step == 0)
        return kNothing;
    MoveChoiceCursor(step);
    if (m_setting != nullptr)
        m_setting->SetScrollPosition(m_choiceScroll + m_choiceRow, m_choiceRow);
    m_choiceCursorPosition.SetAnimationFrameByName(cpn::kChoiceCursorPosition, m_choiceRow);
    PlayMenuSound(kCursorSound);
    return kHandled;
}

void PhotoModeCharacterPage::MoveChoiceCursor(int32_t step)
{
    const int32_t target = m_choiceRow + step;
    const auto count = static_cast<int32_t>(m_choices.size());
    if (target < 0) {
        if (m_choiceScroll >= 1) {
            --m_choiceScroll;
            FillChoiceRows();
        }
    } else if (target >= kChoiceRowCount) {
        if (m_choiceScroll + kChoiceRowCount - 1 < count - 1) {
            ++m_choiceScroll;
            FillChoiceRows();
        }
    } else if (IsRowEnabled(cpn::kFirstChoiceRow + target)) {
        m_choiceRow = target;
    }
}

void PhotoModeCharacterPage::DecideChoice()
{
    const int32_t slot = m_listCursor - kListOffset;
    const int32_t index = m_choiceScroll + m_choiceRow;
    if (slot < 0 || slot >= kNpcSlotCount || index < 0 || index >= static_cast<int32_t>(m_choices.size()))
        return;
    const PhotoModeNpcRow* row = m_choices[static_cast<size_t>(index)];
    if (row == nullptr) {
        // The slot's old row no longer counts: "none" empties the slot, so
        // its cost and its character are free for the other slots.
        m_chosen[slot] = nullptr;
        if (m_characters != nullptr)
            m_characters->SetNpc(slot, kNoNpcType);
        ShowListRow(slot);
        RefreshNpcSettings();
        WriteCostTotal();
        LeaveChoiceList();
        return;
    }
    if (const int32_t refusal = CheckNpcChoice(m_chosen, slot, row); refusal != 0) {
        Layout::OpenCommonWindow(refusal, cpn::kRefusedChoiceMode, cpn::kNoAutoTimer, cpn::kNoHold);
        m_subPage = kWaitMessage;
        return;
    }
    m_chosen[slot] = row;
    if (m_characters != nullptr)
        m_characters->SetNpc(slot, row->characterType);
    ShowListRow(slot);
    if (Layout::LayoutCommonLoadingSimple* loading = Layout::GetCommonLoadingSimple())
        loading->ShowLoading();
    ShowPane(cpn::kRootPane, false);
    m_subPage = kWaitLoading;
}

int32_t PhotoModeCharacterPage::UpdateWaitLoading()
{
    if (m_characters != nullptr && m_characters->IsAnyNpcLoading())
        return kNothing;
    RefreshNpcSettings();
    WriteCostTotal();
    LeaveChoiceList();
    if (Layout::LayoutCommonLoadingSimple* loading = Layout::GetCommonLoadingSimple())
        loading->Hide(false);
    if (m_menu != nullptr && m_menu->IsVisible())
        ShowPane(cpn::kRootPane, true);
    return kHandled;
}

int32_t PhotoModeCharacterPage::UpdateWaitMessage()
{
    if (!Layout::IsCommonWindowOpen())
        m_subPage = kChoiceList;
    return kNothing;
}

}  // namespace Game::PhotoMode
