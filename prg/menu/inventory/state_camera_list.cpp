#include "menu/inventory/state_camera_list.h"

#include "game/finder/customize/finder_customize_manager.h"
#include "item/inventory/item_state.h"
#include "layout/inventory/camera_tables.h"
#include "layout/inventory/inventory_menu_top_layout.h"
#include "layout/inventory/layout_inventory_camera.h"
#include "layout/common/layout_common_window.h"
#include "layout/message/msg_manager.h"
#include "menu/inventory/lens_equip_rule.h"
#include "menu/menu_services.h"
#include "menu/menu_state_names.h"
#include "system/milestone_report.h"
#include "system/platform/platform_services.h"

namespace Menu {
namespace {

using Game::Player::FinderCustomizeManager;
using Layout::InventoryCameraTables;

constexpr int32_t kCameraSoundCursor = 384;
constexpr int32_t kCameraSoundDecide = 385;
constexpr int32_t kCameraSoundCancel = 386;
constexpr int32_t kCameraSoundRefused = 387;
// A level bought with points.
constexpr int32_t kCameraSoundLevelUp = 25610;
// Buying every level of both cameras and every lens.
constexpr int32_t kFullyEnhancedAchievement = 1;
// The confirmation: a yes/no question whose cursor starts on its second
// choice ("no"), with no automatic choice and no hold.
constexpr uint32_t kCameraQuestionMode = 0x20003;
constexpr int32_t kCameraQuestionAutoTimer = -1;
constexpr int32_t kCameraQuestionHold = 0;
// Menu column entries.
constexpr int32_t kCameraEquipTab = 0;
enum CameraColumnItem : int32_t { kColumnFirst = 0, kColumnSecond = 1, kColumnParts = 2 };
// The part that governs the lens entries.
constexpr int32_t kCameraLensPart = 0;
// The mission kind of the second camera (its own function names).
constexpr int32_t kCamera2MissionKind = 1;

FinderCustomizeManager* CameraFinder()
{
    return FinderCustomizeManager::GetInstance();
}

int32_t CameraPoints()
{
    return Game::Baggage::BaggageManager::GetInstance()->GetPoints();
}

const char16_t* CameraMessageText(int32_t id)
{
    const Message::MsgManager* messages = Message::MsgManager::GetInstance();
    return messages != nullptr ? messages->GetText(id) : nullptr;
}

}  // namespace

CameraMenuBase* StateCameraList::PageMenu(int32_t subPage)
{
    switch (subPage) {
    case kFilm:
        return &m_film;
    case kLensSlots:
        return &m_lensSlots;
    case kLensList:
        return &m_lenses;
    case kParts:
        return &m_parts;
    case kCameraFunctions:
        return &m_functions;
    case kLensEnhancement:
        return &m_lensEnhancement;
    default:
        return &m_cameraList;
    }
}

CameraMenuBase* StateCameraList::SubMenuOf(int32_t tab, int32_t item)
{
    if (tab == kCameraEquipTab) {
        if (item == kColumnSecond)
            return &m_lensSlots;
        return item == kColumnParts ? static_cast<CameraMenuBase*>(&m_parts) : &m_film;
    }
    return item == kColumnSecond ? static_cast<CameraMenuBase*>(&m_lensEnhancement) : &m_functions;
}

void StateCameraList::ChangeSubPage(int32_t subPage)
{
    if (subPage == m_subPage)
        return;
    // Each list over the menu column opens and closes as a page of its own
    // (the lens list over the lens slots, which stay open below it): a
    // script sees a list it entered even where no cursor moves in it.
    const bool closing = subPage == kMenuColumn || (m_subPage == kLensList && subPage == kLensSlots);
    const int32_t named = closing ? m_subPage : subPage;
    System::ReportMilestone("menu: %s %s", GetMenuListName(PageMenu(named)->GetMenuId()),
                            closing ? "closes" : "opens");
    m_subPage = subPage;
}

void StateCameraList::SetHelp()
{
    if (m_top != nullptr && m_camera != nullptr)
        m_top->SetMessage(m_camera->GetHelpMessageId());
}

void StateCameraList::Enter()
{
    m_subPage = kMenuColumn;
    m_pendingEnhancement = kPendingNone;
    m_closeRequested = false;
    m_pageEntered = false;
    m_helpDirty = false;
    m_camera = m_cameraOverride != nullptr ? m_cameraOverride : Layout::GetLayoutInventoryCamera();
    for (int32_t page = kMenuColumn; page <= kLensEnhancement; ++page) {
        CameraMenuBase* menu = PageMenu(page);
        menu->SetHandler(this);
        menu->Reset();
    }
    m_top = m_topOverride != nullptr ? m_topOverride : Layout::GetInventoryMenuTop();
    if (m_top != nullptr)
        m_top->ShowPageTitle(Layout::InventoryMenuTopLayout::kPageCamera, true);
    if (m_camera != nullptr) {
        const int32_t tab = m_cameraList.GetCursorX();
        const int32_t item = m_cameraList.GetItemUnderCursor();
        const CameraMenuBase* sub = SubMenuOf(tab, item);
        m_camera->Open(tab, m_cameraList.GetCursorY(), sub->GetCursorX(), sub->GetCursorY(), item);
    }
    SetHelp();
}

void StateCameraList::Exit()
{
    for (int32_t page = kMenuColumn; page <= kLensEnhancement; ++page)
        PageMenu(page)->Clear();
    if (m_camera != nullptr) {
        m_camera->ClearLensEnhancementRows();
        m_camera->Cleanup();
    }
    if (m_top != nullptr)
        m_top->Cleanup();
    GetMenuServices()->RequestDestroyLayout(Layout::LayoutInventoryCamera::kKind);
    m_camera = nullptr;
    m_top = nullptr;
}

void StateCameraList::FinishEnhancement()
{
    if (!Layout::GetCommonWindowResultFlag()) {
        m_pendingEnhancement = kPendingNone;
        return;
    }
    FinderCustomizeManager* finder = CameraFinder();
    // The purchase checks the level and the points again and pays the cost;
    // a refused one shows and sounds no level-up.
    bool raised = false;
    if (m_pendingEnhancement == kPendingFunction) {
        raised = finder->UpgradeAbility(m_pendingFunction);
        if (raised && m_camera != nullptr)
            m_camera->PlayCameraFunctionLevelUp(m_pendingFunction);
    } else if (m_pendingEnhancement == kPendingFunction2) {
        raised = finder->UpgradeBurstAbility(m_pendingFunction2);
        if (raised && m_camera != nullptr)
            m_camera->PlayCamera2FunctionLevelUp(m_pendingFunction2);
    } else {
        raised = finder->UpgradeLens(m_pendingLens);
        if (raised && m_camera != nullptr)
            m_camera->PlayLensLevelUp(m_pendingLens);
        if (raised && m_top != nullptr)
            m_top->PlayLensLevelUp(m_pendingLens);
    }
    m_pendingEnhancement = kPendingNone;
    if (!raised)
        return;
    m_helpDirty = true;
    GetMenuServices()->PlaySe(kCameraSoundLevelUp);
}

void StateCameraList::Update()
{
    if ((m_top != nullptr && m_top->IsBusy()) || (m_camera != nullptr && m_camera->IsBusy()))
        return;
    if (m_pendingEnhancement != kPendingNone) {
        if (!Layout::IsCommonWindowOpen())
            FinishEnhancement();
        return;
    }
    if (m_helpDirty) {
        m_helpDirty = false;
        SetHelp();
    }
    if (m_closeRequested) {
        m_closeRequested = false;
        ApplyRequest();
        return;
    }
    if (m_pageEntered) {
        m_pageEntered = false;
        if (m_subPage == kLensList && m_camera != nullptr) {
            m_camera->ShowLensList(m_lenses.GetCursorX(), m_lenses.GetCursorY());
            SetHelp();
        }
    }
    PageMenu(m_subPage)->Update();
}

// ---- the menu column ----

void StateCameraList::OnMenuCursorMoved(int32_t row, int32_t item)
{
    if (m_camera != nullptr) {
        const CameraMenuBase* sub = SubMenuOf(m_cameraList.GetCursorX(), item);
        m_camera->MoveMenuCursor(row, sub->GetCursorX(), sub->GetCursorY(), item);
    }
    SetHelp();
    GetMenuServices()->PlaySe(kCameraSoundCursor);
}

void StateCameraList::OnTabChanged(int32_t tab, int32_t row, int32_t item)
{
    if (m_camera != nullptr) {
        const CameraMenuBase* sub = SubMenuOf(tab, item);
        m_camera->ChangeTab(tab, row, sub->GetCursorX(), sub->GetCursorY(), item);
    }
    SetHelp();
    GetMenuServices()->PlaySe(kCameraSoundCursor);
}

void StateCameraList::OnMenuDecided(int32_t tab, int32_t item)
{
    if (tab == kCameraEquipTab)
        ChangeSubPage(item == kColumnSecond ? kLensSlots : (item == kColumnParts ? kParts : kFilm));
    else
        ChangeSubPage(item == kColumnSecond ? kLensEnhancement : kCameraFunctions);
    m_pageEntered = true;
    if (m_camera != nullptr)
        m_camera->EnterList();
    SetHelp();
    GetMenuServices()->PlaySe(kCameraSoundDecide);
}

// ---- the equip lists ----

void StateCameraList::OnFilmCursorMoved(int32_t row)
{
    if (m_camera != nullptr)
        m_camera->MoveFilmCursor(row);
    SetHelp();
    GetMenuServices()->PlaySe(kCameraSoundCursor);
}

void StateCameraList::OnFilmDecided(int32_t film, int32_t row)
{
    if (CameraFinder()->GetEquippedFilm() == film)
        return;
    CameraFinder()->SetEquippedFilm(film);
    if (m_top != nullptr)
        m_top->RefreshFilm();
    if (m_camera != nullptr)
        m_camera->PlayFilmEquipped(row);
    GetMenuServices()->PlaySe(kCameraSoundDecide);
}

void StateCameraList::OnLensSlotCursorMoved(int32_t row)
{
    if (m_camera != nullptr)
        m_camera->MoveLensSlotCursor(row);
    SetHelp();
    GetMenuServices()->PlaySe(kCameraSoundCursor);
}

void StateCameraList::OnLensSlotDecided(int32_t row)
{
    if (m_camera != nullptr)
        m_camera->SelectLensSlot(row);
    ChangeSubPage(kLensList);
    m_chosenSlot = ChosenLensSlot(CameraFinder(), row);
    m_pageEntered = true;
    GetMenuServices()->PlaySe(kCameraSoundDecide);
}

void StateCameraList::OnLensCursorMoved(int32_t column, int32_t row)
{
    if (m_camera != nullptr)
        m_camera->MoveLensListCursor(column, row);
    SetHelp();
    GetMenuServices()->PlaySe(kCameraSoundCursor);
}

void StateCameraList::OnLensDecided(int32_t lens)
{
    const bool removed = ApplyLensEquipRule(CameraFinder(), lens, m_chosenSlot);
    if (m_camera != nullptr)
        m_camera->PlayLensEquipped(lens, removed);
    if (m_top != nullptr)
        m_top->RefreshLens();
    GetMenuServices()->PlaySe(kCameraSoundDecide);
    ChangeSubPage(kLensSlots);
}

void StateCameraList::OnPartCursorMoved(int32_t index)
{
    if (m_camera != nullptr)
        m_camera->MovePartsCursor(index);
    SetHelp();
    GetMenuServices()->PlaySe(kCameraSoundCursor);
}

void StateCameraList::OnPartDecided(int32_t part)
{
    FinderCustomizeManager* finder = CameraFinder();
    finder->SetPartEnabled(part, !finder->IsPartActive(part));
    if (m_camera != nullptr)
        m_camera->PlayPartToggled(part);
    if (part == kCameraLensPart) {
        if (m_top != nullptr)
            m_top->RefreshLens();
        m_cameraList.Clear();
        m_cameraList.SetHandler(this);
        m_cameraList.Reset();
        if (m_camera != nullptr)
            m_camera->RebuildMenuColumn(m_cameraList.GetCursorY());
    }
    GetMenuServices()->PlaySe(kCameraSoundDecide);
}

// ---- the level-up lists ----

void StateCameraList::OnCameraFunctionCursorMoved(int32_t row)
{
    if (m_camera != nullptr)
        m_camera->MoveCameraFunctionCursor(row);
    SetHelp();
    GetMenuServices()->PlaySe(kCameraSoundCursor);
}

bool StateCameraList::AskFunction(int32_t level, uint32_t cost, int32_t nameId)
{
    if (level >= InventoryCameraTables::kMaxLevel || CameraPoints() < static_cast<int64_t>(cost)) {
        GetMenuServices()->PlaySe(kCameraSoundRefused);
        return false;
    }
    Layout::OpenCommonWindow(InventoryCameraTables::kFunctionQuestion, kCameraQuestionMode, kCameraQuestionAutoTimer,
                             kCameraQuestionHold, static_cast<int32_t>(cost), CameraMessageText(nameId));
    GetMenuServices()->PlaySe(kCameraSoundDecide);
    return true;
}

void StateCameraList::OnCameraFunctionDecided(int32_t function)
{
    const FinderCustomizeManager* finder = CameraFinder();
    if (!AskFunction(finder->GetAbilityLevel(function), finder->GetAbilityUpgradeCost(function),
                     Layout::GetCameraFunctionNameTextId(function, 0)))
        return;
    m_pendingFunction = function;
    m_pendingEnhancement = kPendingFunction;
}

void StateCameraList::OnCamera2FunctionDecided(int32_t function)
{
    const FinderCustomizeManager* finder = CameraFinder();
    if (!AskFunction(finder->GetBurstAbilityLevel(function), finder->GetBurstAbilityUpgradeCost(function),
                     Layout::GetCameraFunctionNameTextId(function, kCamera2MissionKind)))
        return;
    m_pendingFunction2 = function;
    m_pendingEnhancement = kPendingFunction2;
}

void StateCameraList::OnLensEnhancementCursorMoved(int32_t row, bool movedUp, bool wrapped)
{
    if (m_camera != nullptr)
        m_camera->MoveLensEnhancementCursor(row, movedUp, wrapped);
    SetHelp();
    GetMenuServices()->PlaySe(kCameraSoundCursor);
}

void StateCameraList::OnLensEnhancementDecided(int32_t lens)
{
    const FinderCustomizeManager* finder = CameraFinder();
    const uint32_t cost = finder->GetLensUpgradeCost(lens);
    if (finder->GetLensLevel(lens) >= InventoryCameraTables::kMaxLevel || CameraPoints() < static_cast<int64_t>(cost)) {
        GetMenuServices()->PlaySe(kCameraSoundRefused);
        return;
    }
    m_pendingLens = lens;
    m_pendingEnhancement = kPendingLens;
    Layout::OpenCommonWindow(InventoryCameraTables::kLensQuestion, kCameraQuestionMode, kCameraQuestionAutoTimer,
                             kCameraQuestionHold, static_cast<int32_t>(cost),
                             CameraMessageText(finder->GetLensNameTextId(lens)));
    GetMenuServices()->PlaySe(kCameraSoundDecide);
}

void StateCameraList::AddLensEnhancementRow(int32_t lens)
{
    if (m_camera != nullptr)
        m_camera->AddLensEnhancementRow(lens);
}

// ---- leaving ----

void StateCameraList::OnCancel()
{
    MenuServices* services = GetMenuServices();
    if (m_subPage == kMenuColumn) {
        if (m_top != nullptr)
            m_top->HidePageTitle(true);
        if (m_camera != nullptr)
            m_camera->Close();
        if (CameraFinder()->IsFullyUpgraded())
            System::UnlockPlatformAchievement(kFullyEnhancedAchievement);
        RequestBack();
        m_closeRequested = true;
        services->PlaySe(kCameraSoundCancel);
        return;
    }
    if (m_camera != nullptr) {
        switch (m_subPage) {
        case kFilm:
            m_camera->LeaveFilmList();
            break;
        case kLensSlots:
            m_camera->LeaveLensSlots();
            break;
        case kLensList:
            m_camera->ReturnToLensSlots();
            break;
        case kParts:
            m_camera->LeavePartsList();
            break;
        case kCameraFunctions:
            m_camera->LeaveCameraFunctionList();
            break;
        default:
            m_camera->LeaveLensEnhancementList();
            break;
        }
    }
    ChangeSubPage(m_subPage == kLensList ? kLensSlots : kMenuColumn);
    SetHelp();
    m_pageEntered = true;
    services->PlaySe(kCameraSoundCancel);
}

}  // namespace Menu
