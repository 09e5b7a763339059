#include "game/photo_mode/photo_mode_character_page.h"

#include "game/photo_mode/photo_mode_menu.h"
#include "game/photo_mode/photo_mode_npc_choices.h"

namespace Game::PhotoMode {

// Set-up and the sub-pages are still to come: the page only keeps its
// cursors and answers the menu's queries.
void PhotoModeCharacterPage::Setup(PhotoModeMenu* menu, Layout::PhotoModeSettingLayout* setting,
                                   PhotoModeCharacters* characters)
{
    Setup(menu, setting, characters, NpcChoiceScene{});
}

void PhotoModeCharacterPage::Setup(PhotoModeMenu* menu, Layout::PhotoModeSettingLayout* setting,
                                   PhotoModeCharacters* characters, const NpcChoiceScene& scene)
{
    m_choices = BuildNpcChoices(scene);
    m_menu = menu;
    m_setting = setting;
    m_characters = characters;
    m_subPage = kNpcList;
    m_playerCursor = m_listCursor = m_npcCursor = m_choiceRow = m_choiceScroll = 0;
}

int32_t PhotoModeCharacterPage::Update(float /*step*/) { return kNothing; }

bool PhotoModeCharacterPage::SetVisible(bool /*visible*/) { return m_subPage != kWaitMessage; }

void PhotoModeCharacterPage::Reset()
{
    m_subPage = kNoSubPage;
    m_listCursor = m_playerCursor = m_npcCursor = m_choiceRow = m_choiceScroll = -1;
    m_choices.clear();
    for (const PhotoModeNpcRow*& row : m_chosen)
        row = nullptr;
    m_setting = nullptr;
    m_guideRequested = false;
}

bool PhotoModeCharacterPage::IsPageShown() const
{
    return m_menu != nullptr && m_menu->GetPage() == PhotoModeMenu::kCharacterPages;
}

int32_t PhotoModeCharacterPage::GetSelectedNpcSlot() const
{
    return IsPageShown() && m_subPage == kNpcSettings ? m_listCursor - kListOffset : -1;
}

int32_t PhotoModeCharacterPage::GetSelectedPlayerSlot() const
{
    return IsPageShown() && m_subPage == kPlayerSettings ? 0 : -1;
}

bool PhotoModeCharacterPage::TakeGuideRequest()
{
    const bool requested = m_guideRequested;
    m_guideRequested = false;
    return requested;
}

const PhotoModeNpcRow* PhotoModeCharacterPage::GetChosen(int32_t slot) const
{
    return slot >= 0 && slot < kNpcSlotCount ? m_chosen[slot] : nullptr;
}

int32_t PhotoModeCharacterPage::GetCostTotal() const { return SumNpcCosts(m_chosen); }

bool PhotoModeCharacterPage::IsRowEnabled(int32_t row) const
{
    return row >= 0 && row < kRowCount && m_rowEnabled[row] != 0;
}

}  // namespace Game::PhotoMode
