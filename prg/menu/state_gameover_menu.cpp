#include "menu/state_gameover_menu.h"

#include "game/story/story_player_values.h"
#include "layout/common/layout_common_window.h"
#include "layout/result/layout_gameover.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"

namespace Menu {
namespace {

constexpr int32_t kGameoverItemCount = 4;
enum GameoverItem : int32_t {
    kGameoverRetryAtBaseLevel = 0,
    kGameoverRetry = 1,
    kGameoverMissionSelect = 2,
    kGameoverTitle = 3,
};
constexpr int32_t kGameoverStepNone = 0;
constexpr int32_t kGameoverStepBaseLevel = 1;
constexpr int32_t kBaseLevelQuestion = 736;
constexpr uint32_t kGameoverYesNoOnNo = 0x20003;
constexpr int32_t kGameoverSoundCursor = 384;
constexpr int32_t kGameoverSoundDecide = 385;
constexpr int32_t kBaseLevel = 0;

}  // namespace

// ---- the list model ----

void MenuGameoverMenu::Open(HandlerGameoverMenu* handler)
{
    m_handler = handler;
    Reset();
}

void MenuGameoverMenu::BuildItems()
{
    CreateInsides(kInsidesAreColumns, 1, false);
    InitInside(0, kInsidePlain, kGameoverItemCount, kGameoverRetry, true);
    const bool baseLevelOffered = Game::Story::GetDifficulty() != kBaseLevel;
    for (int32_t id = 0; id < kGameoverItemCount; ++id)
        if (id != kGameoverRetryAtBaseLevel || baseLevelOffered)
            AddItem(0, id);
}

void MenuGameoverMenu::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    if (IsChanged())
        m_handler->OnCursorMoved(GetCursorY(), GetSelectedValue(0));
    if (IsDecided()) {
        SetLocked(false);
        switch (GetSelectedValue(0)) {
        case kGameoverRetryAtBaseLevel:
            m_handler->OnRetryAtBaseLevel();
            break;
        case kGameoverRetry:
            m_handler->OnRetry();
            break;
        case kGameoverMissionSelect:
            m_handler->OnMissionSelect();
            break;
        case kGameoverTitle:
            m_handler->OnReturnToTitle();
            break;
        default:
            break;
        }
    } else if (IsCancelled()) {
        SetLocked(false);
    }
}

// ---- the state ----

void StateGameoverMenu::Enter()
{
    m_requestPending = false;
    m_result = kResultRestart;
    m_messageStep = kGameoverStepNone;
    m_menu.Open(this);
    m_title = m_titleOverride != nullptr ? m_titleOverride : Layout::GetGameoverFont();
    m_panel = m_panelOverride != nullptr ? m_panelOverride : Layout::GetGameover();
    if (m_panel != nullptr)
        m_panel->Open(m_menu.GetCursorY(), m_menu.GetSelectedValue(0));
}

void StateGameoverMenu::Exit()
{
    GetMenuServices()->RequestDestroyLayout(Layout::LayoutGameoverFont::kKind);
    m_title = nullptr;
    m_menu.Clear();
}

void StateGameoverMenu::Update()
{
    if ((m_title != nullptr && m_title->IsBusy()) || (m_panel != nullptr && m_panel->IsBusy()))
        return;
    if (m_messageStep == kGameoverStepNone) {
        if (m_requestPending) {
            m_requestPending = false;
            ApplyRequest();
        } else {
            m_menu.Update();
        }
        return;
    }
    if (Layout::IsCommonWindowOpen())
        return;
    if (Layout::GetCommonWindowResultFlag()) {
        GetMenuServices()->SetDifficulty(kBaseLevel);
        Leave(kResultRestart);
    }
    m_messageStep = kGameoverStepNone;
}

void StateGameoverMenu::Leave(int32_t result)
{
    if (m_title != nullptr)
        m_title->Hide();
    if (m_panel != nullptr)
        m_panel->Close();
    RequestBack();
    m_requestPending = true;
    m_result = result;
}

void StateGameoverMenu::OnCursorMoved(int32_t position, int32_t id)
{
    if (m_panel != nullptr)
        m_panel->SetCursor(position, id);
    GetMenuServices()->PlaySe(kGameoverSoundCursor);
}

void StateGameoverMenu::OnRetryAtBaseLevel()
{
    Layout::OpenCommonWindow(kBaseLevelQuestion, kGameoverYesNoOnNo, -1, 0);
    m_messageStep = kGameoverStepBaseLevel;
    GetMenuServices()->PlaySe(kGameoverSoundDecide);
}

void StateGameoverMenu::OnRetry()
{
    Leave(kResultRestart);
    GetMenuServices()->PlaySe(kGameoverSoundDecide);
}

void StateGameoverMenu::OnMissionSelect()
{
    Leave(kResultMissionSelect);
    GetMenuServices()->PlaySe(kGameoverSoundDecide);
}

void StateGameoverMenu::OnReturnToTitle()
{
    Leave(kResultTitle);
    GetMenuServices()->PlaySe(kGameoverSoundDecide);
}

}  // namespace Menu
