#include "menu/state_pause_menu.h"

#include "layout/common/layout_common_fade.h"
#include "layout/common/layout_common_window.h"
#include "layout/pause/layout_pause.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"
#include "system/milestone_report.h"

namespace Menu {
namespace {

constexpr int32_t kPauseItemCount = 7;
enum PauseItem : int32_t {
    kPauseItemResume = 0,
    kPauseItemSkip = 1,
    kPauseItemOptions = 2,
    kPauseItemRetry = 3,
    kPauseItemTitle = 4,
    kPauseItemManual = 5,
    kPauseItemMissionSelect = 6,
};
// Message steps and their questions.
constexpr int32_t kPauseStepNone = 0;
constexpr int32_t kPauseStepRetry = 1;
constexpr int32_t kPauseStepMissionSelect = 2;
constexpr int32_t kPauseStepTitle = 3;
constexpr int32_t kPauseRetryQuestion = 725;
constexpr int32_t kPauseMissionSelectQuestion = 726;
constexpr int32_t kPauseTitleQuestion = 727;
constexpr uint32_t kPauseYesNoOnNo = 0x20003;
constexpr int32_t kPauseSoundCursor = 384;
constexpr int32_t kPauseSoundDecide = 385;
constexpr int32_t kPauseSoundClose = 386;
// The game action that closes the pause.
constexpr int32_t kActionClosePause = 44;
// The fade of the commands that leave the game.
constexpr int32_t kPauseFadeFrames = 7;
constexpr int32_t kPauseFadeLayer = 12;
constexpr float kCommonTextCloseSpeed = 2.0f;
constexpr int32_t kPauseNoSavePoint = -1;

// The question of a message step, as the milestone lines name it.
const char* PauseQuestionName(int32_t step)
{
    switch (step) {
    case kPauseStepRetry:
        return "retry";
    case kPauseStepMissionSelect:
        return "mission select";
    default:
        return "title";
    }
}

void PauseFadeToBlack()
{
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->StartFadeOutBlack(kPauseFadeFrames, kPauseFadeLayer);
}

}  // namespace

// ---- the list model ----

void MenuPauseMenu::Open(HandlerPauseMenu* handler, bool eventPause)
{
    m_handler = handler;
    MenuServices* services = GetMenuServices();
    if (eventPause && services->IsMovieReady() && services->IsMovieCurrent())
        m_mode = kModeEventMovie;
    else
        m_mode = eventPause ? kModeEvent : kModeNormal;
    Reset();
}

bool MenuPauseMenu::Offers(int32_t id) const
{
    switch (id) {
    case kPauseItemResume:
        return true;
    case kPauseItemSkip:
        return m_mode != kModeNormal;
    case kPauseItemRetry:
        return m_mode != kModeEventMovie && GetMenuServices()->GetLastSavePoint() != kPauseNoSavePoint;
    default:
        return m_mode != kModeEventMovie;
    }
}

void MenuPauseMenu::BuildItems()
{
    CreateInsides(kInsidesAreColumns, 1, false);
    InitInside(0, kInsidePlain, kPauseItemCount, kPauseItemResume, true);
    for (int32_t id = 0; id < kPauseItemCount; ++id) {
        if (!Offers(id))
            continue;
        AddItem(0, id);
        if (m_handler != nullptr)
            m_handler->OnItemAdded(id);
    }
}

void MenuPauseMenu::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    if (IsChanged())
        m_handler->OnCursorMoved(GetCursorY(), GetSelectedValue(0));
    if (IsDecided()) {
        SetLocked(false);
        switch (GetSelectedValue(0)) {
        case kPauseItemResume:
            m_handler->OnResumeGame();
            break;
        case kPauseItemSkip:
            m_handler->OnSkip();
            break;
        case kPauseItemOptions:
            m_handler->OnOptions();
            break;
        case kPauseItemRetry:
            m_handler->OnRetry();
            break;
        case kPauseItemTitle:
            m_handler->OnReturnToTitle();
            break;
        case kPauseItemManual:
            m_handler->OnManual();
            break;
        case kPauseItemMissionSelect:
            m_handler->OnMissionSelect();
            break;
        default:
            break;
        }
        return;
    }
    if (IsCancelled() || GetMenuServices()->IsActionPressed(kActionClosePause)) {
        SetLocked(true);
        m_handler->OnClose();
    }
}

// ---- the state ----

void StatePauseMenu::Enter()
{
    m_requestPending = false;
    m_result = kResultResume;
    m_messageStep = kPauseStepNone;
    m_layout = m_layoutOverride != nullptr ? m_layoutOverride : Layout::GetLayoutPause();
    m_menu.Open(this, m_eventPause);
    if (m_layout != nullptr)
        m_layout->Open(m_menu.GetCursorY(), m_menu.GetSelectedValue(0), m_eventPause, true);
}

void StatePauseMenu::Resume()
{
    m_requestPending = false;
    if (m_layout != nullptr)
        m_layout->Open(m_menu.GetCursorY(), m_menu.GetSelectedValue(0), m_eventPause, false);
}

void StatePauseMenu::Exit()
{
    if (m_layout != nullptr)
        m_layout->ResetItems();
    GetMenuServices()->RequestDestroyLayout(Layout::LayoutPause::kKind);
    m_layout = nullptr;
    m_menu.Clear();
}

void StatePauseMenu::Update()
{
    if (m_layout != nullptr && m_layout->IsBusy())
        return;
    if (m_messageStep == kPauseStepNone) {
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
    const bool yes = Layout::GetCommonWindowResultFlag();
    // A "no" leaves the menu as it was: only this line tells a script that
    // the question was asked and answered.
    System::ReportMilestone("menu: pause: %s question closes, answered %s", PauseQuestionName(m_messageStep),
                            yes ? "yes" : "no");
    if (!yes) {
        m_messageStep = kPauseStepNone;
        return;
    }
    if (m_layout != nullptr)
        m_layout->Close(true);
    if (m_messageStep != kPauseStepRetry)
        PauseFadeToBlack();
    GetMenuServices()->HideCommonText(kCommonTextCloseSpeed);
    RequestBack();
    m_result = m_messageStep == kPauseStepRetry           ? kResultRetry
               : m_messageStep == kPauseStepMissionSelect ? kResultMissionSelect
                                                          : kResultTitle;
    m_requestPending = true;
    m_messageStep = kPauseStepNone;
}

void StatePauseMenu::Finish(bool fade, int32_t result, int32_t sound)
{
    if (m_layout != nullptr)
        m_layout->Close(true);
    if (fade)
        PauseFadeToBlack();
    RequestBack();
    m_requestPending = true;
    m_result = result;
    GetMenuServices()->PlaySe(sound);
}

void StatePauseMenu::Ask(int32_t message, int32_t step)
{
    Layout::OpenCommonWindow(message, kPauseYesNoOnNo, -1, 0);
    m_messageStep = step;
    System::ReportMilestone("menu: pause: %s question opens", PauseQuestionName(step));
    GetMenuServices()->PlaySe(kPauseSoundDecide);
}

void StatePauseMenu::Push(int32_t state)
{
    if (m_layout != nullptr)
        m_layout->Close(false);
    RequestPush(state);
    m_requestPending = true;
    GetMenuServices()->PlaySe(kPauseSoundDecide);
}

void StatePauseMenu::OnCursorMoved(int32_t position, int32_t id)
{
    if (m_layout != nullptr)
        m_layout->SetCursor(position, id);
    GetMenuServices()->PlaySe(kPauseSoundCursor);
}

void StatePauseMenu::OnItemAdded(int32_t id)
{
    if (m_layout != nullptr)
        m_layout->AddItem(id);
}

void StatePauseMenu::OnResumeGame() { Finish(false, kResultResume, kPauseSoundDecide); }
void StatePauseMenu::OnSkip() { Finish(true, kResultSkip, kPauseSoundDecide); }
void StatePauseMenu::OnOptions() { Push(kStateOptionTop); }
void StatePauseMenu::OnManual() { Push(kStateOptionManual); }
void StatePauseMenu::OnRetry() { Ask(kPauseRetryQuestion, kPauseStepRetry); }
void StatePauseMenu::OnMissionSelect() { Ask(kPauseMissionSelectQuestion, kPauseStepMissionSelect); }
void StatePauseMenu::OnReturnToTitle() { Ask(kPauseTitleQuestion, kPauseStepTitle); }
void StatePauseMenu::OnClose() { Finish(false, kResultResume, kPauseSoundClose); }

}  // namespace Menu
