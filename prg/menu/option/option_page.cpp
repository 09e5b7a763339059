#include "menu/option/option_page.h"

#include "layout/common/layout_common_window.h"
#include "layout/option/option_top_layout.h"
#include "menu/menu_base.h"
#include "menu/menu_cursor_memory.h"
#include "menu/menu_services.h"
#include "menu/menu_state_base.h"

namespace Menu {
namespace {

constexpr int32_t kMiddleBrightnessStep = 6;
constexpr float kBrightnessPerStep = 0.05f;
constexpr float kMiddleBrightness = 1.0f;

}  // namespace

void OpenOptionPage(MenuBase& menu, bool verticalOnly)
{
    SetCursorMemoryFirst(menu.GetMenuId(), kNotRemembered);
    menu.Reset();
    menu.SetLocked(false);
    if (verticalOnly)
        menu.SetAxisLock(kAxisLockHorizontal);
}

void AskOptionRestore(MenuBase& menu, int32_t question)
{
    menu.SetLocked(false);
    PlayOptionSound(kOptionSoundDecide);
    Layout::OpenCommonWindow(question, kOptionYesNoOnNo, -1, 0);
}

void RunOptionPage(MenuStateBase& state, bool& requestPending, MenuBase& menu)
{
    if (requestPending) {
        requestPending = false;
        state.ApplyRequest();
    } else {
        menu.Update();
    }
}

void OptionPageMenu::OpenPage()
{
    m_editing = 0;
    OpenOptionPage(*this);
}

bool OptionPageMenu::StepDecideCancel(OptionEditSteps& steps)
{
    const int32_t row = GetCursorY();
    if (IsDecided()) {
        if (m_editing == 1) {
            steps.EndChange(row, true);
            m_editing = 0;
            SetAxisLock(kAxisLockHorizontal);
        } else {
            steps.StartChange(row);
            m_editing = 1;
            SetAxisLock(kAxisLockVertical);
        }
    } else if (IsCancelled()) {
        if (m_editing == 1) {
            const MenuCell at = GetCursorPosition();
            steps.EndChange(row, false);
            m_editing = 0;
            SetAxisLock(kAxisLockHorizontal);
            SyncSelection(at.x, at.y);
        } else {
            steps.CloseFromBrowsing();
        }
    } else {
        return false;
    }
    SetLocked(false);
    return true;
}

bool IsOptionLayoutBusy(const Layout::OptionTopLayout* layout) { return layout != nullptr && layout->IsBusy(); }

void PlayOptionSound(int32_t id) { GetMenuServices()->PlaySe(id); }

float BrightnessFromStep(int32_t step)
{
    return static_cast<float>(kMiddleBrightnessStep - step) * kBrightnessPerStep + kMiddleBrightness;
}

void PendingOptionSave::Request()
{
    MenuServices* services = GetMenuServices();
    m_requested = true;
    // A refusal while a save or load runs is not the end of it: the
    // settings would otherwise stay unwritten while the screen leaves.
    m_waiting = !services->RequestOptionSave() && services->IsSaveBusy();
}

bool PendingOptionSave::IsRunning()
{
    if (!m_requested)
        return false;
    MenuServices* services = GetMenuServices();
    if (services->IsSaveBusy())
        return true;
    if (!m_waiting)
        return false;
    m_waiting = false;
    if (services->RequestOptionSave())
        return true;
    // Refused while idle (no save data at all): nothing to wait for.
    m_waiting = services->IsSaveBusy();
    return m_waiting;
}

}  // namespace Menu
