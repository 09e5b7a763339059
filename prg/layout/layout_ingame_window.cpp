#include "layout/layout_ingame_window.h"

namespace Layout {
namespace {

LayoutIngameWindow* g_ingameTextWindow = nullptr;

}  // namespace

LayoutIngameWindow* GetIngameTextWindow() { return g_ingameTextWindow; }

void SetIngameTextWindow(LayoutIngameWindow* window) { g_ingameTextWindow = window; }

bool IsTextWindowBusy()
{
    const LayoutIngameWindow* window = GetIngameTextWindow();
    return window != nullptr && (window->IsFullTextOpen() || window->IsMessageOpen());
}

}  // namespace Layout
