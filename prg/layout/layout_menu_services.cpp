#include "layout/layout_menu_services.h"

#include "layout/layout_input.h"
#include "layout/layout_manager.h"
#include "system/input/input.h"

namespace Layout {
namespace {

LayoutMenuServices g_layoutOwnMenuServices;
LayoutMenuServices* g_installedMenuServices = nullptr;

}  // namespace

LayoutMenuServices* GetLayoutMenuServices()
{
    return g_installedMenuServices != nullptr ? g_installedMenuServices : &g_layoutOwnMenuServices;
}

void SetLayoutMenuServices(LayoutMenuServices* services) { g_installedMenuServices = services; }

void LayoutMenuServices::PlaySe(int32_t id) { PlayScreenSound(id); }

bool LayoutMenuServices::IsActionPressed(int32_t action)
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    return pad != nullptr && IsActionTriggered(pad, action);
}

bool LayoutMenuServices::IsLayoutLoaded(int32_t kind)
{
    LayoutManager* layouts = LayoutManager::GetInstance();
    return layouts != nullptr && layouts->IsLayoutLoaded(kind);
}

void LayoutMenuServices::RequestLoadLayout(int32_t kind, bool flag)
{
    if (LayoutManager* layouts = LayoutManager::GetInstance())
        layouts->RequestLoad(kind, flag);
}

void LayoutMenuServices::RequestReleaseLayout(int32_t kind)
{
    if (LayoutManager* layouts = LayoutManager::GetInstance())
        layouts->RequestUnload(kind);
}

bool LayoutMenuServices::IsLayoutLoading()
{
    LayoutManager* layouts = LayoutManager::GetInstance();
    return layouts != nullptr && layouts->IsLoading();
}

}  // namespace Layout
