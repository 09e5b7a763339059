#include "game/photo_mode/menu/photo_mode_character_page.h"

#include <string>

#include "character/character_manager.h"
#include "character/character_queries.h"
#include "game/photo_mode/menu/photo_mode_character_page_names.h"
#include "game/photo_mode/characters/photo_mode_character_rules.h"
#include "game/photo_mode/characters/photo_mode_characters.h"
#include "game/photo_mode/photo_mode_io.h"
#include "game/photo_mode/menu/photo_mode_menu.h"
#include "game/photo_mode/menu/photo_mode_menu_common.h"
#include "game/photo_mode/menu/photo_mode_npc_choices.h"
#include "layout/common/layout_common_loading_simple.h"
#include "layout/photo/photo_mode_setting_layout.h"

namespace Game::PhotoMode {
namespace cpn = CharacterPageNames;

// ---- panes ----

void PhotoModeCharacterPage::SetMessage(const std::string& pane, int32_t id)
{
    if (m_setting != nullptr)
        m_setting->GetHandle().SetMessageText(pane.c_str(), id, false);
}

void PhotoModeCharacterPage::SetNumber(const std::string& pane, int32_t value)
{
    if (m_setting == nullptr)
        return;
    const std::string digits = FormatMenuName("%d", value);
    const std::u16string text(digits.begin(), digits.end());
    m_setting->GetHandle().SetText(pane.c_str(), text.c_str(), static_cast<int32_t>(text.size()));
}

void PhotoModeCharacterPage::ClearText(const std::string& pane)
{
    if (m_setting != nullptr)
        m_setting->GetHandle().SetText(pane.c_str(), u"", 0);
}

void PhotoModeCharacterPage::ShowPane(const std::string& pane, bool visible)
{
    if (m_setting != nullptr)
        m_setting->GetHandle().SetPaneVisible(pane.c_str(), visible);
}

void PhotoModeCharacterPage::SetRowEnabled(int32_t row, bool enabled) { m_rowEnabled[row] = enabled ? 1 : 0; }

// ---- set-up ----

void PhotoModeCharacterPage::Setup(PhotoModeMenu* menu, Layout::PhotoModeSettingLayout* setting,
                                   PhotoModeCharacters* characters)
{
    m_characters = characters;
    Setup(menu, setting, characters, DescribeScene());
}

void PhotoModeCharacterPage::Setup(PhotoModeMenu* menu, Layout::PhotoModeSettingLayout* setting,
                                   PhotoModeCharacters* characters, const NpcChoiceScene& scene)
{
    m_menu = menu;
    m_setting = setting;
    m_characters = characters;
    for (Layout::LayoutObject* handle : Handles())
        BindMenuHandle(*handle, setting);
    for (uint8_t& enabled : m_rowEnabled)
        enabled = 1;
    m_subPage = kNpcList;
    m_playerCursor = m_listCursor = m_npcCursor = m_choiceRow = 0;

    m_choices = BuildNpcChoices(scene);
    if (const PhotoModeNpcRow* own = FindPhotoModeNpcRow(scene.playerType))
        SetMessage(cpn::kPlayerNamePane, own->npcName);

    for (int32_t k = 0; k < kNpcSlotCount; ++k) {
        m_chosen[k] = nullptr;
        ShowListRow(k);
    }
    for (int32_t i = 0; i < kChoiceRowCount; ++i) {
        SetNumber(FormatMenuName("text_npc_num_nocost_%02d", i), 0);
        SetRowEnabled(cpn::kFirstChoiceRow + i, false);
    }
    // The companion already stands in NPC slot 0.
    if (scene.companionType != kNoNpcType) {
        for (const PhotoModeNpcRow* row : m_choices)
            if (row != nullptr && row->characterType == scene.companionType)
                m_chosen[0] = row;
        ShowListRow(0);
    }
    WriteCostTotal();
    m_choiceScroll = 0;
    FillChoiceRows();
    if (m_setting != nullptr) {
        m_setting->SetScrollRange(kChoiceRowCount, static_cast<int32_t>(m_choices.size()), 0, 0);
        m_setting->SetScrollBarVisible(false);
    }
}

NpcChoiceScene PhotoModeCharacterPage::DescribeScene() const
{
    NpcChoiceScene scene;
    if (m_characters == nullptr)
        return scene;
    if (const Character::CharacterObject* player = m_characters->GetPlayer())
        scene.playerType = FoldCompanionType(player->GetType());
    if (const Character::CharacterObject* companion = m_characters->GetCompanion())
        scene.companionType = FoldCompanionType(companion->GetType());
    for (const PhotoSceneCharacter& other : m_characters->GetSceneCharacters()) {
        if (other.character == nullptr)
            continue;
        const int32_t type = other.character->GetType();
        if (Character::HasNoTraits(static_cast<uint32_t>(type)))
            scene.sceneTypes.push_back(FoldCompanionType(type));
    }
    return scene;
}

void PhotoModeCharacterPage::ShowListRow(int32_t slot)
{
    const PhotoModeNpcRow* row = m_chosen[slot];
    SetMessage(FormatMenuName("text_npc_%02d_00", slot), row != nullptr ? row->npcName : cpn::kNoneMessage);
    SetNumber(FormatMenuName("text_npc_num_%02d", slot), row != nullptr ? row->cost : 0);
}

void PhotoModeCharacterPage::WriteCostTotal()
{
    SetNumber(cpn::kCostTotalPane, GetCostTotal());
    SetNumber(cpn::kCostLimitPane, kNpcCostLimit);
}

void PhotoModeCharacterPage::FillChoiceRows()
{
    const auto count = static_cast<int32_t>(m_choices.size());
    for (int32_t i = 0; i < kChoiceRowCount; ++i) {
        const int32_t index = m_choiceScroll + i;
        const std::string name = FormatMenuName("text_npc_nocost_%02d", i);
        const std::string text = FormatMenuName("text_npc_nocost_%02d_01", i);
        const std::string cost = FormatMenuName("text_npc_num_nocost_%02d", i);
        const std::string cover = FormatMenuName("No_Select_Win_npc_nocost_%02d", i);
        const bool filled = index >= 0 && index < count;
        SetRowEnabled(cpn::kFirstChoiceRow + i, filled);
        ShowPane(cover, !filled);
        ShowPane(text, filled);
        if (!filled) {
            ClearText(name);
            ShowPane(cost, false);
            continue;
        }
        const PhotoModeNpcRow* row = m_choices[static_cast<size_t>(index)];
        SetMessage(name, row != nullptr ? row->npcName : cpn::kNoneMessage);
        if (row != nullptr)
            SetNumber(cost, row->cost);
        ShowPane(cost, row != nullptr);
    }
}

// ---- frame ----

int32_t PhotoModeCharacterPage::Update(float /*step*/)
{
    switch (m_subPage) {
    case kPlayerSettings:
        return UpdatePlayerSettings();
    case kNpcList:
        return UpdateNpcList();
    case kNpcSettings:
        return UpdateNpcSettings();
    case kChoiceList:
        return UpdateChoiceList();
    case kWaitLoading:
        return UpdateWaitLoading();
    case kWaitMessage:
        return UpdateWaitMessage();
    default:
        return kNothing;
    }
}

int32_t PhotoModeCharacterPage::UpdateNpcList()
{
    if (PressedWhenSettled(kMenuDecideAction)) {
        if (m_listCursor == 0) {
            WritePlayerSettings();
            ShowPane(cpn::kPlayerSettingsPane, true);
            PlayMenuAnimation(m_slideIn, cpn::kPlayerSettingsIn);
            m_subPage = kPlayerSettings;
        } else {
            RefreshNpcSettings();
            ShowPane(cpn::kNpcSettingsPane, true);
            PlayMenuAnimation(m_slideIn, cpn::kNpcSettingsIn);
            MoveNpcCursor(0);
            m_subPage = kNpcSettings;
        }
        m_guideRequested = true;
        PlayMenuSound(kDecideSound);
        return kDecided;
    }
    // The menu refuses the switch back while its own slide plays: the back
    // waits for it too instead of sounding for nothing.
    const bool menuSliding = m_menu != nullptr && m_menu->IsSliding();
    if (!menuSliding && PressedWhenSettled(kMenuBackAction)) {
        PlayMenuSound(kBackSound);
        return kBack;
    }
    const int32_t step = cpn::VerticalStep();
    if (step == 0)
        return kNothing;
    m_listCursor = (m_listCursor + step + kListRowCount) % kListRowCount;
    m_listCursorPosition.SetAnimationFrameByName(cpn::kListCursorPosition, m_listCursor);
    PlayMenuAnimation(m_listCursorLoop, cpn::kListCursorLoop);
    PlayMenuSound(kCursorSound);
    return kHandled;
}

bool PhotoModeCharacterPage::IsSliding() const
{
    return m_slideIn.IsAnimationPlaying() || m_slideOut.IsAnimationPlaying();
}

bool PhotoModeCharacterPage::PressedWhenSettled(int32_t action) const
{
    return !IsSliding() && IsMenuPressed(action);
}

// ---- the menu's queries ----

bool PhotoModeCharacterPage::SetVisible(bool visible)
{
    switch (m_subPage) {
    case kPlayerSettings:
        ShowPane(cpn::kNpcListPane, visible);
        ShowPane(cpn::kPlayerSettingsPane, visible);
        return true;
    case kNpcList:
        ShowPane(cpn::kNpcListPane, visible);
        return true;
    case kNpcSettings:
        ShowPane(cpn::kNpcListPane, visible);
        ShowPane(cpn::kNpcSettingsPane, visible);
        return true;
    case kChoiceList:
    case kWaitLoading:
        ShowPane(cpn::kNpcSettingsPane, visible);
        ShowPane(cpn::kChoiceListPane, visible);
        if (m_setting != nullptr)
            m_setting->SetScrollBarVisible(visible);
        return true;
    case kWaitMessage:
        return false;
    default:
        return true;
    }
}

void PhotoModeCharacterPage::Destroy()
{
    for (Layout::LayoutObject* handle : Handles())
        ForgetMenuHandle(*handle);
    m_setting = nullptr;
    m_characters = nullptr;
    m_subPage = kNoSubPage;
    Reset();
}

void PhotoModeCharacterPage::Reset()
{
    // Leaving while a chosen character loads: the indicator goes and the
    // panel comes back, as when the load ends.
    if (m_subPage == kWaitLoading) {
        if (Layout::LayoutCommonLoadingSimple* loading = Layout::GetCommonLoadingSimple())
            loading->Hide(false);
        ShowPane(cpn::kRootPane, true);
    }
    for (Layout::LayoutObject* handle : Handles()) {
        handle->StopAnimation();
        handle->Clear();
    }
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

std::array<Layout::LayoutObject*, PhotoModeCharacterPage::kHandleCount> PhotoModeCharacterPage::Handles()
{
    return {&m_slideIn,           &m_slideOut,          &m_listCursorLoop,       &m_listCursorPosition,
            &m_playerCursorLoop,  &m_playerCursorPosition, &m_npcCursorLoop,     &m_npcCursorPosition,
            &m_choiceCursorLoop,  &m_choiceCursorPosition, &m_arrow};
}

}  // namespace Game::PhotoMode
