// Conditions on the layouts: the layout manager's flag (55), the in-game
// text window (65, 67-69, 71), the pop-up (66, 70) and the common window
// and text (72-74). A layout that is not there makes them false.
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/conditions/condition_support.h"
#include "layout/common/layout_common_text.h"
#include "layout/common/layout_common_window.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_manager.h"
#include "layout/ingame_window/layout_popup_tv.h"

namespace Game::Story::EventScript {
namespace {

using Conditions::Operand;

bool IsLayoutManagerFlag(ScriptThread*, const uint8_t**)
{
    const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    return layouts != nullptr && layouts->pauseFromFieldFlag;
}

bool IsTextShown(ScriptThread* thread, const uint8_t** pc)
{
    const Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow();
    return window != nullptr && window->IsShowingMessage(Operand(thread, pc, 2));
}

bool IsPopupShown(ScriptThread* thread, const uint8_t** pc)
{
    const Layout::LayoutPopupTV* popup = Layout::GetPopupTV();
    return popup != nullptr && popup->IsShowingMessage(Operand(thread, pc, 2));
}

bool IsItemNameShown(ScriptThread* thread, const uint8_t** pc)
{
    const Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow();
    return window != nullptr && window->IsItemMessageShowing(Operand(thread, pc, 2));
}

bool IsSubtitleShown(ScriptThread*, const uint8_t**)
{
    const Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow();
    return window != nullptr && window->IsSubtitleOpen();
}

bool IsMessageShown(ScriptThread*, const uint8_t**)
{
    const Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow();
    return window != nullptr && window->IsMessageOpen();
}

bool IsPopupOpen(ScriptThread*, const uint8_t**)
{
    const Layout::LayoutPopupTV* popup = Layout::GetPopupTV();
    return popup != nullptr && popup->IsActive();
}

bool IsFullTextShown(ScriptThread*, const uint8_t**)
{
    const Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow();
    return window != nullptr && window->IsFullTextOpen();
}

bool IsCommonWindowShown(ScriptThread*, const uint8_t**) { return Layout::IsCommonWindowOpen(); }

bool IsCommonTextShown(ScriptThread*, const uint8_t**)
{
    const Layout::LayoutCommonText* text = Layout::GetCommonText();
    return text != nullptr && !text->IsClosed();
}

bool IsCommonWindowResult(ScriptThread* thread, const uint8_t** pc)
{
    const Layout::LayoutCommonWindow* window = Layout::GetCommonWindow();
    if (window == nullptr)
        return false;
    switch (Operand(thread, pc, 2)) {
    case 0: return window->firstResult;
    case 1: return window->secondResult;
    case 2: return window->thirdResult;
    default: return false;
    }
}

}  // namespace

void InstallLayoutConditions(HandlerEntry* table)
{
    static constexpr Conditions::TestRow kRows[] = {
        {55, IsLayoutManagerFlag}, {65, IsTextShown},       {66, IsPopupShown},         {67, IsItemNameShown},
        {68, IsSubtitleShown},     {69, IsMessageShown},    {70, IsPopupOpen},          {71, IsFullTextShown},
        {72, IsCommonWindowShown}, {73, IsCommonTextShown}, {74, IsCommonWindowResult},
    };
    Conditions::InstallTestRows(table, kRows);
}

}  // namespace Game::Story::EventScript
