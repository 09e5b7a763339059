#include "menu/inventory_map/state_inventory_map_detail.h"

#include "game/route_search/route_search_resource.h"
#include "item/inventory/item_state.h"
#include "layout/common/common_background.h"
#include "layout/inventory/inventory_menu_top_layout.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/layout_manager.h"
#include "layout/map/detail/layout_inventory_map_detail.h"
#include "layout/map/detail/layout_inventory_map_detail_frames.h"
#include "layout/map/detail/layout_inventory_map_detail_icon.h"
#include "layout/map/detail/layout_inventory_map_detail_top.h"
#include "layout/map/map_state.h"
#include "menu/inventory_map/map_location_reset.h"
#include "menu/menu_services.h"
#include "system/file/file_search_buffer.h"
#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_load_job.h"
#include "system/resource/resource_loader.h"

namespace Menu {
namespace {

// Caption messages: switch area, open the overview, move, back.
constexpr int32_t kDetailCaptionSwitchArea = 54;
constexpr int32_t kDetailCaptionOverview = 47;
constexpr int32_t kDetailCaptionMove = 56;
constexpr int32_t kDetailCaptionBack = 46;
// The collection entry that unlocks the overview.
constexpr int32_t kOverviewCollection = 175;
// The stage whose areas come in pairs and whose area 0 cannot be left.
constexpr int32_t kPairedAreaStage = 13;
// Map stages that use another stage's route file, and that stage.
constexpr int32_t kBorrowedRouteStages[] = {26, 27, 29};
constexpr int32_t kRouteLenderStage = 11;
// The page title of the map, shown with its caption.
constexpr int32_t kMapPageTitle = 0;
// The common background's kind, destroyed after a standalone page.
constexpr int32_t kBackgroundKind = 0;
// The resource loader that reads the route file.
constexpr int32_t kDataLoader = 0;

MenuServices* Services() { return GetMenuServices(); }
Map::MapManager* Cursor() { return Map::InventoryMapManager::GetInstance(); }

void ReleaseRouteResource(Game::RouteSearch::RouteSearchResource* resource)
{
    if (resource == nullptr)
        return;
    // A pending job would read a file nobody wants any more.
    if (System::ResourceLoader* loader = System::ResourceLoader::Get(kDataLoader))
        loader->CancelJobs(resource);
    qmgl::CSafeResource::Release(resource);
}

}  // namespace

StateInventoryMapDetail::~StateInventoryMapDetail()
{
    Release();
    if (m_standalone)
        Services()->RequestDestroyLayout(kBackgroundKind);
    DestroyFrames();
    m_areaLookup.ReleaseAll();
    DropRouteData();
}

void StateInventoryMapDetail::SetSubScreen(bool subScreen)
{
    SetId(kStateInventoryMapDetailSecond);
    m_subScreen = subScreen;
}

// ---- layouts ----

Layout::InventoryMenuTopLayout* StateInventoryMapDetail::FetchTop() const
{
    return m_overrides != nullptr ? m_overrides->top : Layout::GetInventoryMenuTop();
}
Layout::CommonBackground* StateInventoryMapDetail::FetchBackground() const
{
    return m_overrides != nullptr ? m_overrides->background : Layout::GetCommonBackground();
}
Layout::LayoutInventoryMapDetailBack* StateInventoryMapDetail::FetchBack() const
{
    return m_overrides != nullptr ? m_overrides->back : Layout::GetInventoryMapDetailBack();
}
Layout::LayoutInventoryMapDetailMask* StateInventoryMapDetail::FetchMask() const
{
    return m_overrides != nullptr ? m_overrides->mask : Layout::GetInventoryMapDetailMask();
}
Layout::LayoutInventoryMapDetailTop* StateInventoryMapDetail::FetchDetailTop() const
{
    return m_overrides != nullptr ? m_overrides->detailTop : Layout::GetInventoryMapDetailTop();
}
Layout::LayoutInventoryMapDetail* StateInventoryMapDetail::FetchDetail(int32_t kind) const
{
    return m_overrides != nullptr ? m_overrides->detail : Layout::GetInventoryMapDetail(kind);
}
Layout::LayoutInventoryMapDetailIcon* StateInventoryMapDetail::FetchIcon() const
{
    return m_overrides != nullptr ? m_overrides->icon : Layout::GetInventoryMapDetailIcon();
}

// ---- conditions ----

bool StateInventoryMapDetail::IsOverviewAvailable() const
{
    if (m_subScreen)
        return false;
    if (Map::IsRevealAll())
        return true;
    const Game::Baggage::BaggageManager* baggage = Game::Baggage::BaggageManager::GetInstance();
    return baggage != nullptr && baggage->IsCollectionObtained(kOverviewCollection);
}

bool StateInventoryMapDetail::CanSwitchArea() const
{
    const Map::MapManager* map = Cursor();
    if (map->GetMapStageId() == kPairedAreaStage)
        return map->GetMapArea() != 0;
    return map->GetStageRow().count > 1;
}

// ---- opening ----

int32_t StateInventoryMapDetail::GetCaptionIds(bool overviewAvailable, bool subScreen, bool canSwitchArea,
                                               int32_t* out)
{
    int32_t count = 0;
    if (overviewAvailable || !subScreen)
        out[count++] = kDetailCaptionMove;
    if (overviewAvailable)
        out[count++] = kDetailCaptionOverview;
    if (canSwitchArea)
        out[count++] = kDetailCaptionSwitchArea;
    out[count++] = kDetailCaptionBack;
    return count;
}

void StateInventoryMapDetail::ShowCaption()
{
    int32_t ids[kMaxCaptionIds];
    const int32_t count = GetCaptionIds(IsOverviewAvailable(), m_subScreen, CanSwitchArea(), ids);
    SetMapCaption(m_top, ids, count);
}

void StateInventoryMapDetail::Open(bool resuming)
{
    m_step = kOpening;
    m_pending = false;
    m_centreOnPlayer = !m_subScreen;
    m_top = FetchTop();
    if (m_top != nullptr) {
        if (!m_subScreen && m_standalone) {
            Layout::CommonBackground* background = FetchBackground();
            if (!resuming || m_top->GetState() != Layout::InventoryMenuTopLayout::kIdle)
                m_top->ShowMapTitle(!m_quick);
            if (background != nullptr &&
                (!resuming || background->GetState() != Layout::CommonBackground::kShown))
                background->Show(false);
            if (resuming)
                m_top->PlayCaptionIn();
        } else if (!m_subScreen) {
            m_top->ShowPageTitle(kMapPageTitle, true);
        } else if (!m_quick) {
            m_top->PlayCaptionIn();
        }
        ShowCaption();
    }
    m_back = FetchBack();
    m_mask = FetchMask();
    m_detailTop = FetchDetailTop();
    RequestLayouts();
}

void StateInventoryMapDetail::Enter() { Open(false); }
void StateInventoryMapDetail::Resume() { Open(true); }

void StateInventoryMapDetail::RequestLayouts()
{
    m_detailKind = Cursor()->GetFloorLayoutKind();
    if (m_detailKind != -1 && !Services()->IsLayoutLoaded(m_detailKind))
        Services()->RequestLoadLayout(m_detailKind, false);
    Services()->RequestLoadLayout(Layout::LayoutInventoryMapDetailIcon::kKind, false);
    LoadRouteData();
}

void StateInventoryMapDetail::LoadRouteData()
{
    int32_t stage = Cursor()->GetMapStageId();
    for (int32_t borrowed : kBorrowedRouteStages)
        if (stage == borrowed)
            stage = kRouteLenderStage;
    const int32_t file = System::LoadSetIdHelper::GetInstance()->FindFileIndex(stage);
    // Another area of the same stage reads the same file: keep it.
    if (m_routeData != nullptr && file == m_routeFile)
        return;
    // Without a route file the empty record would be asked for and fail:
    // the page opens without a room lookup instead.
    Game::RouteSearch::RouteSearchResource* resource = nullptr;
    if (file != System::kNoLoadSet) {
        resource = System::NewResource<Game::RouteSearch::RouteSearchResource>(
            CFileSearchBuffer::FindFile(file)->path, System::get_layout_allocator());
        System::ResourceLoader* loader = System::ResourceLoader::Get(kDataLoader);
        if (resource != nullptr && (loader == nullptr || !loader->Queue(resource))) {
            qmgl::CSafeResource::Release(resource);
            resource = nullptr;
        }
    }
    DropRouteData();
    m_routeData = resource;
    m_routeFile = file;
}

void StateInventoryMapDetail::DropRouteData()
{
    ReleaseRouteResource(m_routeData);
    m_routeData = nullptr;
    m_routeFile = -1;
    m_lookupSource = nullptr;
}

// ---- closing ----

void StateInventoryMapDetail::SetMapFlag(bool shown)
{
    if (Layout::LayoutManager* manager = Layout::LayoutManager::GetInstance())
        manager->SetMapScreenShown(shown);
}

void StateInventoryMapDetail::CloseParts()
{
    if (m_back != nullptr)
        m_back->Close();
    if (m_mask != nullptr)
        m_mask->Close();
    if (m_detailTop != nullptr)
        m_detailTop->Close();
}

void StateInventoryMapDetail::Release()
{
    SetMapFlag(false);
    if (m_detail != nullptr)
        m_detail->Close();
    if (m_icon != nullptr)
        m_icon->Close();
    m_detail = nullptr;
    m_icon = nullptr;
    if (m_detailKind != -1 && Services()->IsLayoutLoaded(m_detailKind))
        Services()->RequestReleaseLayout(m_detailKind);
    m_detailKind = -1;
    if (Services()->IsLayoutLoaded(Layout::LayoutInventoryMapDetailIcon::kKind))
        Services()->RequestReleaseLayout(Layout::LayoutInventoryMapDetailIcon::kKind);
}

void StateInventoryMapDetail::DestroyFrames()
{
    Services()->RequestDestroyLayout(Layout::LayoutInventoryMapDetailBack::kKind);
    Services()->RequestDestroyLayout(Layout::LayoutInventoryMapDetailMask::kKind);
    Services()->RequestDestroyLayout(Layout::LayoutInventoryMapDetailTop::kKind);
    m_back = nullptr;
    m_mask = nullptr;
    m_detailTop = nullptr;
}

void StateInventoryMapDetail::Suspend()
{
    Release();
    DropRouteData();
    DestroyFrames();
}

void StateInventoryMapDetail::Exit()
{
    Release();
    DropRouteData();
    if (m_standalone)
        Services()->RequestDestroyLayout(kBackgroundKind);
    DestroyFrames();
}

}  // namespace Menu
