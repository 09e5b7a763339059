#include "menu/inventory_map/state_inventory_map_all.h"

#include "layout/common/common_background.h"
#include "layout/inventory/inventory_menu_top_layout.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/map/layout_inventory_map_all.h"
#include "menu/inventory_map/map_location_reset.h"
#include "menu/menu_services.h"

namespace Menu {
namespace {

constexpr int32_t kMapAllActionDecide = 40;
constexpr int32_t kMapAllActionCancel = 41;
constexpr int32_t kMapAllSoundDecide = 385;
constexpr int32_t kMapAllSoundCancel = 386;
constexpr int32_t kMapAllNoLocation = -1;

}  // namespace

void StateInventoryMapAll::ShowCaption()
{
    m_top->PlayCaptionIn();
    m_top->FillCaption();
}

void StateInventoryMapAll::Enter()
{
    m_counter = 0;
    m_pending = false;
    m_top = m_topOverride != nullptr ? m_topOverride : Layout::GetInventoryMenuTop();
    if (m_top != nullptr) {
        if (m_mode == kModeInteractive)
            ShowCaption();
        else if (m_mode == kModeTimed)
            m_top->ShowMapTitle(false);
    }
    // The timed display stands alone: the background comes with it, with
    // or without the top layout.
    if (m_mode == kModeTimed) {
        m_background = m_backgroundOverride != nullptr ? m_backgroundOverride : Layout::GetCommonBackground();
        if (m_background != nullptr)
            m_background->Show(false);
    }
    m_overview = m_overviewOverride != nullptr ? m_overviewOverride : Layout::GetInventoryMapAll();
    if (m_overview != nullptr)
        m_overview->Open(true, m_mode == kModeAutoMove, m_mode == kModeTimed);
}

void StateInventoryMapAll::Resume()
{
    if (m_top != nullptr)
        ShowCaption();
    if (m_overview != nullptr)
        m_overview->Open(false, m_mode == kModeAutoMove, false);
}

void StateInventoryMapAll::Exit()
{
    MenuServices* services = GetMenuServices();
    if (m_mode == kModeTimed) {
        services->RequestDestroyLayout(Layout::CommonBackground::kKind);
        m_background = nullptr;
    }
    services->RequestDestroyLayout(Layout::LayoutInventoryMapAll::kKind);
    m_overview = nullptr;
}

bool StateInventoryMapAll::IsBusy() const
{
    return (m_top != nullptr && m_top->IsBusy()) || (m_overview != nullptr && m_overview->IsBusy());
}

bool StateInventoryMapAll::ApplyPending()
{
    if (!m_pending)
        return false;
    m_pending = false;
    ApplyRequest();
    return true;
}

void StateInventoryMapAll::Update()
{
    switch (m_mode) {
    case kModeInteractive:
        UpdateInteractive();
        break;
    case kModeAutoMove:
        UpdateAutoMove();
        break;
    case kModeTimed:
        UpdateTimed();
        break;
    default:
        break;
    }
}

void StateInventoryMapAll::UpdateInteractive()
{
    if (IsBusy() || ApplyPending())
        return;
    MenuServices* services = GetMenuServices();
    const int32_t location = m_overview != nullptr ? m_overview->GetSelectedLocationCode() : kMapAllNoLocation;
    if (services->IsActionPressed(kMapAllActionDecide) && location != kMapAllNoLocation) {
        if (m_top != nullptr)
            m_top->PlayCaptionOut();
        m_overview->Close(true);
        Map::InventoryMapManager::GetInstance()->SetLocationCode(location);
        RequestPush(kStateInventoryMapDetailSecond);
        m_pending = true;
        services->PlaySe(kMapAllSoundDecide);
    } else if (services->IsActionPressed(kMapAllActionCancel)) {
        if (m_top != nullptr)
            m_top->PlayCaptionOut();
        if (m_overview != nullptr)
            m_overview->Close(false);
        ResetMapLocationToPlayer();
        RequestBack();
        m_pending = true;
        services->PlaySe(kMapAllSoundCancel);
    }
}

void StateInventoryMapAll::UpdateAutoMove()
{
    if (!IsBusy()) {
        Map::InventoryMapManager* map = Map::InventoryMapManager::GetInstance();
        const Map::MapPoint& point = map->FindMapPoint();
        map->SetMapStageId(point.stage);
        map->SetMapArea(point.floor);
        RequestChange(kStateInventoryMapDetailSecond);
        ApplyRequest();
    } else if (m_overview != nullptr && m_overview->IsDone()) {
        m_overview->Close(true);
    }
}

void StateInventoryMapAll::UpdateTimed()
{
    if (IsBusy() || ApplyPending())
        return;
    if (++m_counter < kTimedFrames)
        return;
    if (m_overview != nullptr)
        m_overview->Close(false);
    if (m_background != nullptr)
        m_background->Hide();
    if (m_top != nullptr)
        m_top->HideMapTitle(false);
    RequestBack();
    m_pending = true;
    GetMenuServices()->PlaySe(kMapAllSoundCancel);
}

}  // namespace Menu
