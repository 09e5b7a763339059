#include "menu/inventory/state_ghost_list.h"

#include "item/inventory/ghost_group_table.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "layout/inventory/inventory_menu_top_layout.h"
#include "layout/inventory/layout_inventory_ghost_list.h"
#include "menu/inventory/inventory_movie.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"
#include "system/milestone_report.h"

namespace Menu {
namespace {

constexpr int32_t kGhostTabs = 3;
constexpr int32_t kGhostEntries = 256;
constexpr int32_t kGhostSoundCursor = 384;
constexpr int32_t kGhostSoundDecide = 385;
constexpr int32_t kGhostSoundCancel = 386;
// Game actions read by the page itself.
constexpr int32_t kActionView = 13;
constexpr int32_t kActionCancel = 41;
constexpr int32_t kActionUp = 9;
constexpr int32_t kActionDown = 10;
// The movie index of a ghost without a movie.
constexpr int32_t kGhostNoMovie = 45;

}  // namespace

// ---- the list model ----

void MenuGhostList::SetHandler(HandlerGhostList* handler)
{
    m_handler = handler;
    Reset();
}

void MenuGhostList::BuildItems()
{
    CreateInsides(kInsidesAreColumns, kGhostTabs, true);
    for (int32_t t = 0; t < kGhostTabs; ++t) {
        InitInside(t, kInsideRemembers, kGhostEntries, 0, true);
        bool any = false;
        for (int32_t i = 0; i < kGhostEntries; ++i) {
            if (Layout::GhostDataManager::GetCategory(i) != t + 1 || !Layout::GhostDataManager::IsEntryRegistered(i))
                continue;
            AddItem(t, i);
            any = true;
            if (m_handler == nullptr)
                continue;
            if (t == 0)
                m_handler->AddCategory1Entry(i);
            else if (t == 1)
                m_handler->AddCategory2Entry(i);
            else
                m_handler->AddCategory3Entry(i);
        }
        if (!any)
            AddItem(t, StateGhostList::kEmptyTab);
    }
}

void MenuGhostList::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    const bool empty = GetSelectedValue(GetCursorX()) == StateGhostList::kEmptyTab;
    if (IsChanged()) {
        if (IsMovedLeft() || IsMovedRight())
            m_handler->OnTabChanged(GetCursorX(), GetCursorY());
        else if (!empty)
            m_handler->OnCursorMoved(GetCursorY(), IsMovedUp(), IsWrappedY());
    }
    if (IsDecided()) {
        SetLocked(false);
        if (!empty)
            m_handler->OnDecide();
        return;
    }
    if (IsCancelled()) {
        SetLocked(true);
        m_handler->OnCancel();
        return;
    }
    if (!empty && GetMenuServices()->IsActionPressed(kActionView))
        m_handler->OnView();
}

// ---- the state ----

void StateGhostList::Enter()
{
    m_moviePhase = kMovieNone;
    m_requestPending = false;
    m_list = m_listOverride != nullptr ? m_listOverride : Layout::GetInventoryGhostList();
    m_top = m_topOverride != nullptr ? m_topOverride : Layout::GetInventoryMenuTop();
    m_menu.SetHandler(this);
    if (m_list != nullptr)
        m_list->Open(m_menu.GetCursorX(), m_menu.GetCursorY());
    if (m_top != nullptr) {
        m_top->ShowPageTitle(Layout::InventoryMenuTopLayout::kPageGhostList, true);
        if (m_list != nullptr)
            m_top->SetCaptionText(m_list->BuildCaption());
    }
}

void StateGhostList::Exit()
{
    for (int32_t i = 0; i < kGhostEntries; ++i)
        if (Layout::GhostDataManager::IsEntryRegistered(i))
            Layout::GhostDataManager::MarkViewed(i);
    m_menu.Clear();
    if (m_list != nullptr)
        m_list->Cleanup();
    if (m_top != nullptr)
        m_top->Cleanup();
    m_list = nullptr;
    m_top = nullptr;
    GetMenuServices()->RequestDestroyLayout(Layout::LayoutInventoryGhostList::kKind);
}

void StateGhostList::RefreshCaption()
{
    if (m_top != nullptr && m_list != nullptr)
        m_top->SetCaptionText(m_list->BuildCaption());
}

void StateGhostList::UpdateInfoView()
{
    MenuServices* services = GetMenuServices();
    if (services->IsActionPressed(kActionCancel)) {
        if (m_list != nullptr)
            m_list->LeaveInfoView();
        RefreshCaption();
        m_infoView = false;
        System::ReportMilestone("menu: ghost list: information closes");
        services->PlaySe(kGhostSoundCancel);
    } else if (services->IsActionRepeated(kActionUp)) {
        if (m_list != nullptr && m_list->ScrollInfoUp())
            services->PlaySe(kGhostSoundCursor);
    } else if (services->IsActionRepeated(kActionDown)) {
        if (m_list != nullptr && m_list->ScrollInfoDown())
            services->PlaySe(kGhostSoundCursor);
    }
}

void StateGhostList::UpdateMovie()
{
    if (m_moviePhase == kMovieWaiting) {
        if (!StartPreparedInventoryMovie(Item::GetGhostGroupMovieId(m_movieIndex)))
            return;
        if (m_list != nullptr)
            m_list->visibleFlag = false;
        m_moviePhase = kMoviePlaying;
    } else if (EndFinishedInventoryMovie()) {
        if (m_list != nullptr)
            m_list->visibleFlag = true;
        m_moviePhase = kMovieNone;
    }
}

void StateGhostList::Update()
{
    if ((m_top != nullptr && m_top->IsBusy()) || (m_list != nullptr && m_list->IsBusy()))
        return;
    if (m_infoView) {
        UpdateInfoView();
        return;
    }
    if (m_requestPending) {
        m_requestPending = false;
        ApplyRequest();
        return;
    }
    if (m_moviePhase == kMovieNone)
        m_menu.Update();
    else
        UpdateMovie();
}

void StateGhostList::OnTabChanged(int32_t column, int32_t row)
{
    if (m_list != nullptr) {
        m_list->SelectTab(column, row);
        RefreshCaption();
    }
    GetMenuServices()->PlaySe(kGhostSoundCursor);
}

void StateGhostList::OnCursorMoved(int32_t row, bool movedUp, bool wrapped)
{
    if (m_list == nullptr)
        return;
    m_list->MoveCursor(row, movedUp, wrapped);
    RefreshCaption();
    GetMenuServices()->PlaySe(kGhostSoundCursor);
}

void StateGhostList::OnDecide()
{
    if (m_infoView)
        return;
    if (m_list != nullptr)
        m_list->EnterInfoView();
    m_infoView = true;
    // The view is a page of its own to a script, though no state opens.
    System::ReportMilestone("menu: ghost list: information opens");
    RefreshCaption();
    GetMenuServices()->PlaySe(kGhostSoundDecide);
}

void StateGhostList::OnCancel()
{
    if (m_top != nullptr)
        m_top->HidePageTitle(true);
    if (m_list != nullptr)
        m_list->Close();
    RequestBack();
    m_requestPending = true;
    GetMenuServices()->PlaySe(kGhostSoundCancel);
}

void StateGhostList::OnView()
{
    if (m_infoView || m_list == nullptr)
        return;
    const int32_t entry = m_list->GetSelectedGhost();
    if (entry < 0 || !Layout::GhostDataManager::IsProfileRevealed(entry))
        return;
    const int32_t movie = Layout::GhostDataManager::GetGroup(entry);
    if (movie == kGhostNoMovie)
        return;
    m_movieIndex = movie;
    m_moviePhase = kMovieWaiting;
    RequestInventoryMovie(Item::GetGhostGroupMovieId(movie));
    GetMenuServices()->PlaySe(kGhostSoundDecide);
}

void StateGhostList::AddCategory1Entry(int32_t entry)
{
    if (m_list != nullptr)
        m_list->AddTab0Entry(entry);
}

void StateGhostList::AddCategory2Entry(int32_t entry)
{
    if (m_list != nullptr)
        m_list->AddTab1Entry(entry);
}

void StateGhostList::AddCategory3Entry(int32_t entry)
{
    if (m_list != nullptr)
        m_list->AddTab2Entry(entry);
}

}  // namespace Menu
