#include "menu/inventory/state_inventory_top.h"

#include "layout/common/common_background.h"
#include "layout/inventory/inventory_menu_top_layout.h"
#include "layout/layout_kinds.h"
#include "menu/inventory_map/map_location_reset.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"

namespace Menu {
namespace {

constexpr int32_t kTopPageCount = 5;
enum TopPage : int32_t { kTopMap = 0, kTopItems = 1, kTopCamera = 2, kTopPhotos = 3, kTopGhostList = 4 };
constexpr int32_t kTopSoundCursor = 384;
constexpr int32_t kTopSoundDecide = 385;
constexpr int32_t kTopSoundCancel = 386;
// The game action that opens and closes the inventory.
constexpr int32_t kActionInventory = 43;

}  // namespace

// ---- the list model ----

void MenuInventoryTop::SetHandler(HandlerInventoryTop* handler)
{
    m_handler = handler;
    Reset();
}

void MenuInventoryTop::BuildItems()
{
    CreateInsides(kInsidesAreColumns, 1, false);
    InitInside(0, kInsidePlain, kTopPageCount, kTopMap, true);
    const bool camera = Layout::IsCameraMenuAvailable();
    for (int32_t page = 0; page < kTopPageCount; ++page)
        if (page != kTopCamera || camera)
            AddItem(0, page);
}

void MenuInventoryTop::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    if (IsChanged())
        m_handler->OnCursorMoved(GetCursorY());
    if (IsDecided()) {
        SetLocked(false);
        switch (GetSelectedValue(0)) {
        case kTopMap:
            m_handler->OnSelectMap();
            break;
        case kTopItems:
            m_handler->OnSelectItems();
            break;
        case kTopCamera:
            m_handler->OnSelectCamera();
            break;
        case kTopPhotos:
            m_handler->OnSelectPhotos();
            break;
        case kTopGhostList:
            m_handler->OnSelectGhostList();
            break;
        default:
            break;
        }
    } else if (IsCancelled() || GetMenuServices()->IsActionPressed(kActionInventory)) {
        SetLocked(true);
        m_handler->OnCancel();
    }
}

// ---- the state ----

void StateInventoryTop::PrepareOpen()
{
    const int32_t companion = GetMenuServices()->GetCompanionKind();
    // A kind without a portrait counts as no companion: waiting for a
    // layout that is never asked for would hold the page shut.
    if (companion < 0 || Layout::GetCharaImageSubKind(companion) < 0)
        return;
    m_companionKind = companion;
    GetMenuServices()->RequestLoadLayout(Layout::GetCharaImageSubKind(companion), false);
}

bool StateInventoryTop::IsReady() const
{
    return m_companionKind < 0 || GetMenuServices()->IsLayoutLoaded(Layout::GetCharaImageSubKind(m_companionKind));
}

void StateInventoryTop::Enter()
{
    m_requestPending = false;
    m_menu.SetHandler(this);
    m_menu.SetLocked(false);
    m_background = m_backgroundOverride != nullptr ? m_backgroundOverride : Layout::GetCommonBackground();
    m_top = m_topOverride != nullptr ? m_topOverride : Layout::GetInventoryMenuTop();
    if (m_background != nullptr)
        m_background->Show(true);
    if (m_top != nullptr)
        m_top->Open(m_menu.GetCursorY());
}

void StateInventoryTop::Resume()
{
    m_requestPending = false;
    if (m_top != nullptr)
        m_top->Resume();
    if (m_background != nullptr)
        m_background->ShowCharacters();
}

void StateInventoryTop::Update()
{
    if (m_top != nullptr && m_top->IsBusy())
        return;
    if (m_requestPending) {
        m_requestPending = false;
        ApplyRequest();
        return;
    }
    m_menu.Update();
}

void StateInventoryTop::Exit()
{
    m_menu.Clear();
    if (m_top != nullptr)
        m_top->Cleanup();
    if (m_background != nullptr)
        m_background->Cleanup();
    MenuServices* services = GetMenuServices();
    if (m_companionKind >= 0) {
        services->RequestReleaseLayout(Layout::GetCharaImageSubKind(m_companionKind));
        m_companionKind = -1;
    }
    services->RequestDestroyLayout(Layout::CommonBackground::kKind);
    services->RequestDestroyLayout(Layout::InventoryMenuTopLayout::kKind);
    m_top = nullptr;
    m_background = nullptr;
}

void StateInventoryTop::OnCursorMoved(int32_t row)
{
    if (m_top != nullptr)
        m_top->SetSelection(row, true);
    GetMenuServices()->PlaySe(kTopSoundCursor);
}

void StateInventoryTop::SelectPage(int32_t state, bool hideWindow, bool hideStatus)
{
    if (RequestPush(state)) {
        m_menu.SetLocked(false);
        if (m_top != nullptr)
            m_top->LeaveToPage(hideWindow, hideStatus);
        if (m_background != nullptr)
            m_background->HideCharacters();
        m_requestPending = true;
    }
    GetMenuServices()->PlaySe(kTopSoundDecide);
}

void StateInventoryTop::OnSelectMap()
{
    ResetMapLocationToPlayer();
    SelectPage(kStateInventoryMapDetail, true, true);
}

void StateInventoryTop::OnSelectItems() { SelectPage(kStateItemList, false, false); }
void StateInventoryTop::OnSelectCamera() { SelectPage(kStateCameraList, false, false); }
void StateInventoryTop::OnSelectPhotos() { SelectPage(kStatePhotoList, true, true); }
void StateInventoryTop::OnSelectGhostList() { SelectPage(kStateGhostList, true, true); }

void StateInventoryTop::OnCancel()
{
    if (m_background != nullptr)
        m_background->Hide();
    if (m_top != nullptr)
        m_top->Close();
    RequestBack();
    m_requestPending = true;
    GetMenuServices()->PlaySe(kTopSoundCancel);
}

}  // namespace Menu
