#include "menu/option/state_new_game.h"

#include "layout/common/common_background.h"
#include "layout/option/option_top_layout.h"
#include "menu/menu_inside.h"
#include "character/option/option_manager.h"

namespace Menu {
namespace {

constexpr int32_t kBrightnessSteps = kOptionMaxBrightnessStep + 1;
// The common background is shown without its characters.
constexpr bool kBackgroundWithCharacters = false;

}  // namespace

void MenuFirstGammaSetting::Open(HandlerNewGame* handler)
{
    m_handler = handler;
    // Steps move horizontally: no axis lock.
    OpenOptionPage(*this, false);
}

void MenuFirstGammaSetting::BuildItems()
{
    CreateInsides(kInsidesAreRows, 1, false);
    InitInside(0, kInsideRemembers, kBrightnessSteps, OptionManager::GetInstance()->GetBrightnessStep(), false);
    for (int32_t step = 0; step < kBrightnessSteps; ++step)
        AddItem(0, step);
}

void MenuFirstGammaSetting::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    if (IsChanged())
        m_handler->OnStepChanged(GetSelectedValue(0), IsMovedLeft());
    if (IsDecided()) {
        m_handler->OnDecide();
        SetLocked(false);
    } else if (IsCancelled()) {
        SetLocked(false);
    }
}

void StateNewGame::Enter()
{
    m_requestPending = false;
    m_save.Reset();
    m_menu.Open(this);
    if (Layout::CommonBackground* background = Layout::GetCommonBackground())
        background->Show(kBackgroundWithCharacters);
    m_layout = Layout::GetOptionTopLayout();
    if (m_layout != nullptr)
        m_layout->OpenBrightness();
}

void StateNewGame::Exit()
{
    m_menu.Clear();
    m_layout = nullptr;
}

void StateNewGame::Update()
{
    if (IsOptionLayoutBusy(m_layout) || m_save.IsRunning())
        return;
    RunOptionPage(*this, m_requestPending, m_menu);
}

void StateNewGame::OnStepChanged(int32_t step, bool movedLeft)
{
    OptionManager* options = OptionManager::GetInstance();
    options->SetBrightnessStep(static_cast<uint8_t>(step));
    if (m_layout != nullptr)
        m_layout->ChangeDisplaySoundValue(movedLeft);
    options->SetBrightness(BrightnessFromStep(step));
    PlayOptionSound(kOptionSoundCursor);
}

void StateNewGame::OnDecide()
{
    if (Layout::CommonBackground* background = Layout::GetCommonBackground())
        background->Hide();
    if (m_layout != nullptr)
        m_layout->CloseBrightness();
    PlayOptionSound(kOptionSoundDecide);
    OptionManager::GetInstance()->SetBrightnessConfirmed(1);
    m_save.Request();
    RequestBack();
    m_requestPending = true;
}

}  // namespace Menu
