// The detail map state's frame: opening once the plan, the icons and the
// route data are there, the page's commands, the timed presentation, and
// the reload of another area.
#include "game/route_search/route_search_resource.h"
#include "layout/common/common_background.h"
#include "layout/inventory/inventory_menu_top_layout.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/map/detail/layout_inventory_map_detail.h"
#include "layout/map/detail/layout_inventory_map_detail_frames.h"
#include "layout/map/detail/layout_inventory_map_detail_icon.h"
#include "layout/map/detail/layout_inventory_map_detail_top.h"
#include "menu/inventory_map/map_location_reset.h"
#include "menu/inventory_map/state_inventory_map_detail.h"
#include "menu/menu_services.h"

namespace Menu {
namespace {

// Game actions of the page.
constexpr int32_t kDetailActionCancel = 41;
constexpr int32_t kDetailActionOverview = 13;
constexpr int32_t kDetailActionCloseMap = 2;
constexpr int32_t kDetailActionNextArea = 9;
constexpr int32_t kDetailActionPreviousArea = 10;
constexpr int32_t kDetailActionToPlayer = 4;
constexpr int32_t kDetailSoundDecide = 385;
constexpr int32_t kDetailSoundCancel = 386;
// Location code units of the stage and the map area.
constexpr int32_t kDetailStageUnit = 100;
constexpr int32_t kDetailAreaUnit = 1000;

MenuServices* DetailServices() { return GetMenuServices(); }
Map::MapManager* DetailCursor() { return Map::InventoryMapManager::GetInstance(); }
bool Pressed(int32_t action) { return DetailServices()->IsActionPressed(action); }

template <class L>
bool Busy(const L* layout)
{
    return layout != nullptr && layout->IsBusy();
}

}  // namespace

bool StateInventoryMapDetail::AnyFrameBusy(bool withTop) const
{
    return (withTop && Busy(m_top)) || Busy(m_back) || Busy(m_mask) || Busy(m_detailTop);
}

void StateInventoryMapDetail::Sync()
{
    float x = 0.0f;
    float y = 0.0f;
    bool left = false, right = false, up = false, down = false;
    if (m_detail != nullptr)
        m_detail->GetScrollState(&x, &y, &left, &right, &up, &down);
    const int32_t room = m_detailTop != nullptr ? m_detailTop->UpdateRoomInfo(x, y, left, right, up, down) : -1;
    if (m_detail != nullptr)
        m_detail->SetHighlightRoom(room);
    if (m_icon != nullptr)
        m_icon->SetPlanScroll(x, y);
}

void StateInventoryMapDetail::CloseTitles()
{
    if (m_top == nullptr)
        return;
    m_top->HideMapTitle(!m_quick);
    if (Layout::CommonBackground* background = FetchBackground())
        background->Hide();
}

void StateInventoryMapDetail::UpdateOpening()
{
    if (m_detailKind == -1) {
        if (m_back != nullptr)
            m_back->Open();
        if (m_mask != nullptr)
            m_mask->Open();
        if (m_detailTop != nullptr)
            m_detailTop->Open(false);
        m_icon = FetchIcon();
        if (m_icon != nullptr)
            m_icon->Open();
        Sync();
        m_step = kRunning;
        SetMapFlag(true);
        return;
    }
    const bool routeSettled = m_routeData == nullptr || m_routeData->IsSetUp();
    if (!DetailServices()->IsLayoutLoaded(m_detailKind) ||
        !DetailServices()->IsLayoutLoaded(Layout::LayoutInventoryMapDetailIcon::kKind) || !routeSettled)
        return;
    // A route file that is missing or did not load leaves the page without
    // a room lookup, as an area without a plan has.
    const Game::RouteSearch::RouteTables* tables = m_routeData != nullptr ? m_routeData->GetTables() : nullptr;
    // A reload for another area of the stage keeps the lookup it built.
    if (m_lookupSource == nullptr || m_lookupSource != m_routeData) {
        m_lookupBuilt = tables != nullptr;
        if (m_lookupBuilt)
            m_areaLookup.Build(*tables);
        else
            m_areaLookup.ReleaseAll();
        m_lookupSource = m_routeData;
    }
    if (m_detailTop != nullptr)
        m_detailTop->SetRoomLookup(m_lookupBuilt ? &m_roomLookup : nullptr);
    if (m_back != nullptr)
        m_back->Open();
    if (m_mask != nullptr)
        m_mask->Open();
    if (m_detailTop != nullptr)
        m_detailTop->Open(m_quick);
    m_detail = FetchDetail(m_detailKind);
    if (m_detail != nullptr) {
        int32_t excessX = 0;
        int32_t excessY = 0;
        const int32_t mode = m_centreOnPlayer ? Layout::LayoutInventoryMapDetail::kCentrePlayer
                             : m_quick        ? Layout::LayoutInventoryMapDetail::kCentreMapPoint
                                              : Layout::LayoutInventoryMapDetail::kCentreRoom;
        m_detail->Open(mode, &excessX, &excessY);
        if (m_detailTop != nullptr)
            m_detailTop->SetCursorOffset(excessX, excessY);
    }
    m_icon = FetchIcon();
    if (m_icon != nullptr)
        m_icon->Open();
    Sync();
    m_quickResult = kQuickNone;
    if (m_quick) {
        const Map::MapManager* map = DetailCursor();
        const Map::MapPoint& point = map->FindMapPoint();
        m_quickResult = point.stage != map->GetMapStageId() ? kQuickElsewhere
                        : point.floor == map->GetMapArea()   ? kQuickOnArea
                                                             : kQuickOnStage;
        if (m_quickResult == kQuickOnArea) {
            if (m_centreOnPlayer && m_detail != nullptr && m_detailTop != nullptr) {
                float excessX = 0.0f, excessY = 0.0f, targetX = 0.0f, targetY = 0.0f;
                m_detail->GetMapPointTarget(&excessX, &excessY, &targetX, &targetY);
                m_detailTop->StartGlide(excessX, excessY, targetX, targetY);
            } else if (m_detailTop != nullptr) {
                m_detailTop->ClearGlide();
            }
            RequestBack();
        } else {
            if (m_detailTop != nullptr)
                m_detailTop->ClearGlide();
            if (m_quickResult == kQuickElsewhere)
                RequestChange(kStateInventoryMapAll);
        }
    }
    m_step = kRunning;
    SetMapFlag(true);
}

void StateInventoryMapDetail::UpdateRunning()
{
    if (AnyFrameBusy(true))
        return;
    if (m_pending) {
        m_pending = false;
        ApplyRequest();
        return;
    }
    if (Pressed(kDetailActionOverview) && IsOverviewAvailable()) {
        if (m_top != nullptr)
            m_top->PlayCaptionOut();
        CloseParts();
        RequestPush(kStateInventoryMapAll);
        m_pending = true;
        DetailServices()->PlaySe(kDetailSoundDecide);
    } else if (Pressed(kDetailActionCancel)) {
        if (m_top != nullptr) {
            if (m_subScreen)
                m_top->PlayCaptionOut();
            else if (m_standalone)
                CloseTitles();
            else
                m_top->HidePageTitle(true);
        }
        CloseParts();
        RequestBack();
        m_pending = true;
        DetailServices()->PlaySe(kDetailSoundCancel);
    } else if (Pressed(kDetailActionCloseMap) && m_standalone && !m_subScreen) {
        CloseTitles();
        CloseParts();
        RequestBack();
        m_pending = true;
        DetailServices()->PlaySe(kDetailSoundCancel);
    } else if ((Pressed(kDetailActionNextArea) || Pressed(kDetailActionPreviousArea)) && CanSwitchArea()) {
        if (Pressed(kDetailActionNextArea))
            DetailCursor()->NextFloor();
        else
            DetailCursor()->PreviousFloor();
        CloseParts();
        m_centreOnPlayer = false;
        m_step = kClosingForReload;
    } else if (Pressed(kDetailActionToPlayer) && !m_subScreen) {
        ResetMapLocationToPlayer();
        CloseParts();
        m_centreOnPlayer = true;
        m_step = kClosingForReload;
    } else {
        float dx = 0.0f;
        float dy = 0.0f;
        if (m_detailTop != nullptr)
            m_detailTop->TakeScrollRequest(&dx, &dy);
        if (m_detail != nullptr)
            m_detail->Scroll(dx, dy);
        Sync();
    }
}

void StateInventoryMapDetail::UpdateQuick()
{
    float dx = 0.0f;
    float dy = 0.0f;
    if (m_detailTop != nullptr)
        m_detailTop->TakeScrollRequest(&dx, &dy);
    if (m_detail != nullptr)
        m_detail->Scroll(dx, dy);
    Sync();
    if (!AnyFrameBusy(true)) {
        if (m_quickResult == kQuickOnStage) {
            const Map::MapPoint& point = DetailCursor()->FindMapPoint();
            DetailCursor()->SetLocationCode((point.stage * kDetailStageUnit + point.floor) * kDetailAreaUnit);
            m_centreOnPlayer = false;
            m_step = kClosingForReload;
        } else {
            ApplyRequest();
        }
    } else if (m_detailTop != nullptr && m_detailTop->IsDone()) {
        if (m_quickResult == kQuickOnArea || m_subScreen)
            CloseTitles();
        CloseParts();
    }
}

void StateInventoryMapDetail::Update()
{
    switch (m_step) {
    case kOpening:
        UpdateOpening();
        break;
    case kRunning:
        if (m_quick)
            UpdateQuick();
        else
            UpdateRunning();
        break;
    case kClosingForReload:
        if (!AnyFrameBusy(false)) {
            Release();
            m_step = kWaitingToReload;
        }
        break;
    case kWaitingToReload: {
        const int32_t kind = DetailCursor()->GetFloorLayoutKind();
        if ((kind == -1 || !DetailServices()->IsLayoutLoaded(kind)) &&
            !DetailServices()->IsLayoutLoaded(Layout::LayoutInventoryMapDetailIcon::kKind)) {
            RequestLayouts();
            m_step = kOpening;
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace Menu
