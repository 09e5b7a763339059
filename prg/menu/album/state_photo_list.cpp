#include "menu/album/state_photo_list.h"

#include <utility>

#include "layout/album/album_photo_rules.h"
#include "layout/album/album_photo_source.h"
#include "layout/album/layout_inventory_photo.h"
#include "layout/inventory/caption_text.h"
#include "layout/inventory/inventory_menu_top_layout.h"
#include "layout/common/layout_common_window.h"
#include "menu/menu_services.h"
#include "system/save/photo_save_data_manager.h"
#include "system/milestone_report.h"

namespace Menu {
namespace {

using Layout::LayoutInventoryPhoto;
using System::PhotoSaveDataManager;

constexpr int32_t kPhotoSoundCursor = 384;
constexpr int32_t kPhotoSoundDecide = 385;
constexpr int32_t kPhotoSoundBack = 386;
constexpr int32_t kPhotoSoundRefused = 387;
// The page's title on the top layout.
constexpr int32_t kPhotoPageTitle = 3;
// Questions and messages.
constexpr int32_t kAskSave = 776;
constexpr int32_t kAskSaveLocked = 777;
constexpr int32_t kAskUnlock = 778;
constexpr int32_t kAskDelete = 779;
constexpr int32_t kLockedRefusedMessage = 780;
constexpr int32_t kAlbumFullMessage = 782;
constexpr int32_t kReadFailedMessage = 786;
constexpr uint32_t kPhotoWindowFlags = 2;
constexpr int32_t kNoAnswer = 1;
// Button help texts.
constexpr int32_t kHelpEdit = 69;
constexpr int32_t kHelpSort = 70;
constexpr int32_t kHelpDecide = 46;
constexpr int32_t kHelpBack = 44;
constexpr int32_t kPhotoActionCancel = 41;

// The tab the page opens on: 1 memory, 6 album, kept for the whole run.
int32_t g_lastListMode = kPhotoModeMemoryList;

PhotoSaveDataManager* Album()
{
    return PhotoSaveDataManager::GetInstance();
}

void ShowPhotoMessage(int32_t id)
{
    Layout::OpenCommonWindow(id, kPhotoWindowFlags, -1, 0);
}

}  // namespace

int32_t StatePhotoList::GetLastListMode() { return g_lastListMode; }
void StatePhotoList::SetLastListMode(int32_t mode) { g_lastListMode = mode; }

StatePhotoList::~StatePhotoList()
{
    Release();
}

void StatePhotoList::Enter()
{
    m_leaving = false;
    m_firstBuild = true;
    m_mode = kPhotoModeBuilding;
    m_previousMode = kPhotoModeBuilding;
    m_request = kPhotoRequestNone;
    m_refreshView = false;
    Album()->Open();
    m_memoryList.SetHandler(this);
    m_memoryEdit.SetHandler(this);
    m_albumEdit.SetHandler(this);
    m_top = m_topOverride != nullptr ? m_topOverride : Layout::GetInventoryMenuTop();
    if (m_top != nullptr)
        m_top->ShowPageTitle(kPhotoPageTitle, false);
    m_album = m_albumOverride != nullptr ? m_albumOverride : Layout::GetInventoryPhoto();
    Album()->RequestLoadHeader();
}

void StatePhotoList::Release()
{
    m_memoryList.Clear();
    m_memoryEdit.Clear();
    m_albumList.Clear();
    m_albumEdit.Clear();
    m_sortMenu.Clear();
    if (PhotoSaveDataManager* album = PhotoSaveDataManager::FindInstance())
        album->Close();
}

void StatePhotoList::Exit()
{
    Release();
    GetMenuServices()->RequestDestroyLayout(LayoutInventoryPhoto::kKind);
    m_album = nullptr;
}

void StatePhotoList::RefreshHelp()
{
    if (m_album == nullptr)
        return;
    Layout::CaptionText caption;
    switch (m_mode) {
    case kPhotoModeBuilding:
    case kPhotoModeMemoryList:
    case kPhotoModeAlbumList:
        caption.Append(kHelpEdit).Blank().Append(kHelpSort).Blank().Append(kHelpDecide).Blank().Append(kHelpBack);
        break;
    case kPhotoModeMemoryEdit:
    case kPhotoModeAlbumEdit:
    case kPhotoModeSortMenu: caption.Append(kHelpDecide).Blank().Append(kHelpBack); break;
    case kPhotoModeMemoryDetail:
    case kPhotoModeAlbumDetail: caption.Append(kHelpDecide); break;
    default: break;
    }
    m_album->SetCaption(caption.Text());
}

// ---- the handler ----

void StatePhotoList::OnMemoryCursorMoved(int32_t column, int32_t row, int32_t index)
{
    m_memoryRingIndex = Layout::GetMemoryRingIndex(index, Layout::GetMemoryPhotoCount());
    if (m_album != nullptr)
        m_album->SetCursor(index, column, row, LayoutInventoryPhoto::kTabMemory);
    GetMenuServices()->PlaySe(kPhotoSoundCursor);
}

void StatePhotoList::OnMemoryToAlbum(int32_t column)
{
    m_mode = kPhotoModeAlbumList;
    g_lastListMode = kPhotoModeAlbumList;
    m_albumList.SetCursor(column, 0, 0, false, true);
    if (m_album != nullptr)
        m_album->SetCursor(m_albumList.GetIndex(), column, 0, LayoutInventoryPhoto::kTabAlbum);
    GetMenuServices()->PlaySe(kPhotoSoundCursor);
}

void StatePhotoList::OnMemoryDecide(int32_t index)
{
    if (index >= Layout::GetMemoryPhotoCount()) {
        GetMenuServices()->PlaySe(kPhotoSoundRefused);
        return;
    }
    m_previousMode = m_mode;
    m_mode = kPhotoModeMemoryDetailOpening;
    m_memoryRingIndex = Layout::GetMemoryRingIndex(index, Layout::GetMemoryPhotoCount());
    GetMenuServices()->PlaySe(kPhotoSoundDecide);
}

void StatePhotoList::OnMemoryEdit(int32_t index)
{
    if (index >= Layout::GetMemoryPhotoCount()) {
        GetMenuServices()->PlaySe(kPhotoSoundRefused);
        return;
    }
    if (m_album != nullptr)
        m_album->OpenEditMenu(false, m_memoryEdit.GetCursorY());
    m_previousMode = m_mode;
    m_mode = kPhotoModeMemoryEdit;
    m_memoryRingIndex = Layout::GetMemoryRingIndex(index, Layout::GetMemoryPhotoCount());
    RefreshHelp();
    GetMenuServices()->PlaySe(kPhotoSoundDecide);
}

void StatePhotoList::OnMemoryEditCursorMoved(int32_t row)
{
    if (m_album != nullptr)
        m_album->SetEditCursor(row);
    GetMenuServices()->PlaySe(kPhotoSoundCursor);
}

void StatePhotoList::AskToSave(int32_t request, int32_t question)
{
    GetMenuServices()->PlaySe(kPhotoSoundDecide);
    if (Layout::GetAlbumPhotoCount() < static_cast<int32_t>(System::kAlbumCapacity)) {
        m_request = request;
        if (m_album != nullptr)
            m_album->ShowConfirm(question, kNoAnswer);
        return;
    }
    ShowPhotoMessage(kAlbumFullMessage);
    m_request = kPhotoRequestAlbumFull;
}

void StatePhotoList::OnSaveToAlbum() { AskToSave(kPhotoRequestSave, kAskSave); }
void StatePhotoList::OnSaveAndLock() { AskToSave(kPhotoRequestSaveLocked, kAskSaveLocked); }

void StatePhotoList::OnDeleteMemoryPhoto()
{
    if (m_album == nullptr || !m_album->AreMemoryThumbnailsIdle()) {
        GetMenuServices()->PlaySe(kPhotoSoundRefused);
        return;
    }
    m_request = kPhotoRequestDeleteMemory;
    m_album->ShowConfirm(kAskDelete, kNoAnswer);
    GetMenuServices()->PlaySe(kPhotoSoundDecide);
}

void StatePhotoList::OnAlbumCursorMoved(int32_t column, int32_t row, int32_t index)
{
    m_albumIndex = index;
    if (m_album != nullptr)
        m_album->SetCursor(index, column, row, LayoutInventoryPhoto::kTabAlbum);
    GetMenuServices()->PlaySe(kPhotoSoundCursor);
}

void StatePhotoList::OnAlbumPageChanged(int32_t /*column*/, int32_t /*row*/, int32_t index, bool movedLeft)
{
    m_albumIndex = index;
    if (m_album != nullptr)
        m_album->ChangePage(index, movedLeft);
    GetMenuServices()->PlaySe(kPhotoSoundCursor);
}

void StatePhotoList::OnAlbumToMemory(int32_t column)
{
    m_mode = kPhotoModeMemoryList;
    g_lastListMode = kPhotoModeMemoryList;
    const int32_t bottom = m_memoryList.GetRows() - 1;
    m_memoryList.SetCursor(column, bottom, 0, false, true);
    if (m_album != nullptr)
        m_album->SetCursor(m_memoryList.GetIndex(), column, bottom, LayoutInventoryPhoto::kTabMemory);
    GetMenuServices()->PlaySe(kPhotoSoundCursor);
}

void StatePhotoList::OnAlbumDecide(int32_t index)
{
    if (index >= Layout::GetAlbumPhotoCount()) {
        GetMenuServices()->PlaySe(kPhotoSoundRefused);
        return;
    }
    m_previousMode = m_mode;
    m_mode = kPhotoModeAlbumReading;
    m_albumIndex = index;
    Album()->RequestViewPhoto(index);
    GetMenuServices()->PlaySe(kPhotoSoundDecide);
}

void StatePhotoList::OnAlbumEdit(int32_t index)
{
    if (index >= Layout::GetAlbumPhotoCount()) {
        GetMenuServices()->PlaySe(kPhotoSoundRefused);
        return;
    }
    if (m_album != nullptr)
        m_album->OpenEditMenu(true, m_albumEdit.GetCursorY());
    m_previousMode = m_mode;
    m_mode = kPhotoModeAlbumEdit;
    m_albumIndex = index;
    RefreshHelp();
    GetMenuServices()->PlaySe(kPhotoSoundDecide);
}

void StatePhotoList::OnAlbumEditCursorMoved(int32_t row)
{
    if (m_album != nullptr)
        m_album->SetEditCursor(row);
    GetMenuServices()->PlaySe(kPhotoSoundCursor);
}

void StatePhotoList::OnToggleLock()
{
    const System::AlbumPhotoRecord* record = Album()->GetPhoto(m_albumIndex);
    if (record == nullptr)
        return;
    if (record->locked != 0) {
        m_request = kPhotoRequestUnlock;
        if (m_album != nullptr)
            m_album->ShowConfirm(kAskUnlock, kNoAnswer);
    } else {
        if (m_album != nullptr) {
            m_album->CloseEditMenu();
            m_album->ShowLockIcon();
        }
        Album()->RequestSetMark(m_albumIndex);
        m_mode = kPhotoModeLockChanged;
    }
    GetMenuServices()->PlaySe(kPhotoSoundDecide);
}

void StatePhotoList::OnDeleteAlbumPhoto()
{
    const System::AlbumPhotoRecord* record = Album()->GetPhoto(m_albumIndex);
    if (record == nullptr)
        return;
    if (record->locked != 0) {
        m_request = kPhotoRequestLockedRefused;
        ShowPhotoMessage(kLockedRefusedMessage);
    } else {
        m_request = kPhotoRequestDeleteAlbum;
        if (m_album != nullptr)
            m_album->ShowConfirm(kAskDelete, kNoAnswer);
    }
    GetMenuServices()->PlaySe(kPhotoSoundDecide);
}

void StatePhotoList::OnOpenSort()
{
    m_previousMode = m_mode;
    m_mode = kPhotoModeSortMenu;
    m_sortMenu.SetHandler(this);
    if (m_album != nullptr)
        m_album->OpenSortMenu();
    RefreshHelp();
    GetMenuServices()->PlaySe(kPhotoSoundDecide);
}

void StatePhotoList::OnSortCursorMoved(int32_t column)
{
    if (m_album != nullptr)
        m_album->SetSortCursor(column);
    GetMenuServices()->PlaySe(kPhotoSoundCursor);
}

void StatePhotoList::OnSortDecide(int32_t key)
{
    Album()->StopSequentialLoad();
    if (key != Album()->GetSortKind())
        Album()->Sort(key);
    if (m_album != nullptr)
        m_album->CloseSortMenu();
    m_previousMode = m_mode;
    m_mode = kPhotoModeSorted;
    GetMenuServices()->PlaySe(kPhotoSoundDecide);
}

void StatePhotoList::OnBack()
{
    switch (m_mode) {
    case kPhotoModeMemoryList:
    case kPhotoModeAlbumList:
        Album()->StopSequentialLoad();
        if (m_top != nullptr)
            m_top->HidePageTitle(false);
        if (m_album != nullptr)
            m_album->Close();
        RequestBack();
        m_leaving = true;
        break;
    case kPhotoModeMemoryEdit:
    case kPhotoModeAlbumEdit:
        if (m_album != nullptr)
            m_album->CloseEditMenu();
        std::swap(m_mode, m_previousMode);
        RefreshHelp();
        break;
    case kPhotoModeMemoryDetail:
    case kPhotoModeAlbumDetail:
        if (m_album != nullptr)
            m_album->CloseDetail();
        m_previousMode = m_mode;
        m_mode = m_mode == kPhotoModeMemoryDetail ? kPhotoModeMemoryList : kPhotoModeAlbumList;
        System::ReportMilestone("menu: album: photo closes");
        RefreshHelp();
        break;
    case kPhotoModeSortMenu:
        if (m_album != nullptr)
            m_album->CloseSortMenu();
        m_sortMenu.Clear();
        std::swap(m_mode, m_previousMode);
        RefreshHelp();
        break;
    default: break;
    }
    GetMenuServices()->PlaySe(kPhotoSoundBack);
}

// ---- per frame ----

void StatePhotoList::Update()
{
    PhotoSaveDataManager* album = Album();
    album->Update();
    if ((m_top != nullptr && m_top->IsBusy()) || (m_album != nullptr && m_album->IsBusy()) || album->IsWorking())
        return;
    if (m_leaving) {
        if (album->IsRunning())
            return;
        m_leaving = false;
        ApplyRequest();
        return;
    }
    if (m_request != kPhotoRequestNone) {
        StepRequest();
        return;
    }
    if (m_refreshView) {
        if (m_album != nullptr)
            m_album->RefreshView();
        m_refreshView = false;
        return;
    }
    StepMode();
}

void StatePhotoList::StepRequest()
{
    if (Layout::IsCommonWindowOpen())
        return;
    if (m_request > kPhotoRequestDeleteAlbum) {
        m_request = kPhotoRequestNone;
        return;
    }
    if (m_album == nullptr || !m_album->IsConfirmed()) {
        m_request = kPhotoRequestNone;
        return;
    }
    PhotoSaveDataManager* album = Album();
    switch (m_request) {
    case kPhotoRequestSave:
    case kPhotoRequestSaveLocked: {
        album->SetContinue(false);
        Game::Photograph::PhotographManager* photos = Game::Photograph::PhotographManager::GetInstance();
        const uint64_t ring = static_cast<uint64_t>(m_memoryRingIndex);
        const Game::Photograph::PhotoInfo* info = photos != nullptr ? photos->GetPhotoRecord(ring) : nullptr;
        const Game::Photograph::ImageBuffer* image = photos != nullptr ? photos->GetPhotoImage(ring) : nullptr;
        const Game::Photograph::ImageBuffer* thumbnail = photos != nullptr ? photos->GetPhotoThumbnail(ring) : nullptr;
        m_saveRecord = Game::Photograph::PhotoDataContainer{};
        if (info != nullptr && image != nullptr) {
            Game::Photograph::CopyPhotoInfo(*info, &m_saveRecord.info);
            m_saveRecord.image = *image;
            if (thumbnail != nullptr)
                m_saveRecord.thumbnail = *thumbnail;
            m_saveRecord.info.locked = m_request == kPhotoRequestSaveLocked ? 1 : 0;
            album->RequestAddPhoto(&m_saveRecord.info, &m_saveRecord.image);
        }
        m_mode = kPhotoModeSaving;
        break;
    }
    case kPhotoRequestDeleteMemory:
        // The photo's pixels go with it: no texture may still be built from
        // them, so the delete waits until the memory thumbnails are idle.
        if (!m_album->AreMemoryThumbnailsIdle())
            return;
        m_album->ReleaseMemoryThumbnailsFrom(m_memoryRingIndex);
        Game::Photograph::DeletePhoto(static_cast<uint64_t>(m_memoryRingIndex));
        m_memoryList.Clear();
        m_memoryList.SetHandler(this);
        m_previousMode = m_mode;
        m_mode = kPhotoModeMemoryList;
        RefreshHelp();
        break;
    case kPhotoRequestUnlock:
        album->RequestClearMark(m_albumIndex);
        m_mode = kPhotoModeLockChanged;
        break;
    case kPhotoRequestDeleteAlbum:
        album->SetContinue(false);
        album->RequestDeletePhoto(m_albumIndex);
        m_previousMode = m_mode;
        m_mode = kPhotoModeDeleting;
        break;
    default: break;
    }
    m_refreshView = true;
    m_request = kPhotoRequestNone;
}

void StatePhotoList::Build()
{
    PhotoSaveDataManager* album = Album();
    if (m_firstBuild) {
        m_albumList.SetHandler(this);
        m_firstBuild = false;
    } else {
        m_albumList.UpdatePageCount();
    }
    album->StartSequentialLoad(m_albumList.GetPageStart());
    if (m_album != nullptr) {
        if (m_album->IsOpen()) {
            m_album->RefreshView();
        } else if (g_lastListMode == kPhotoModeMemoryList) {
            m_album->Open(m_memoryList.GetCursorX(), m_memoryList.GetCursorY(), LayoutInventoryPhoto::kTabMemory);
        } else {
            m_album->Open(m_albumList.GetCursorX(), m_albumList.GetCursorY(), LayoutInventoryPhoto::kTabAlbum);
        }
    }
    album->SetContinue(true);
    RefreshHelp();
    m_previousMode = kPhotoModeBuilding;
    m_mode = g_lastListMode;
}

void StatePhotoList::EnterMode(int32_t mode)
{
    m_previousMode = m_mode;
    m_mode = mode;
    // A photo's detail is a page of its own to a script, though no state
    // opens.
    if (mode == kPhotoModeMemoryDetail || mode == kPhotoModeAlbumDetail)
        System::ReportMilestone("menu: album: photo opens");
    RefreshHelp();
}

void StatePhotoList::StepMode()
{
    PhotoSaveDataManager* album = Album();
    switch (m_mode) {
    case kPhotoModeBuilding: Build(); break;
    case kPhotoModeMemoryList: m_memoryList.Update(); break;
    case kPhotoModeMemoryEdit: m_memoryEdit.Update(); break;
    case kPhotoModeAlbumList: m_albumList.Update(); break;
    case kPhotoModeAlbumEdit: m_albumEdit.Update(); break;
    case kPhotoModeSortMenu: m_sortMenu.Update(); break;
    case kPhotoModeMemoryDetailOpening:
        if (m_album != nullptr)
            m_album->ShowDetail();
        EnterMode(kPhotoModeMemoryDetail);
        break;
    case kPhotoModeMemoryDetail:
    case kPhotoModeAlbumDetail:
        if (GetMenuServices()->IsActionPressed(kPhotoActionCancel))
            OnBack();
        break;
    case kPhotoModeSaving:
    case kPhotoModeDeleting:
        if (m_album != nullptr && (!m_album->AreMemoryThumbnailsIdle() || !m_album->AreAlbumThumbnailsIdle()))
            break;
        if (m_mode == kPhotoModeSaving)
            m_saveRecord = Game::Photograph::PhotoDataContainer{};
        m_mode = kPhotoModeBuilding;
        if (m_album != nullptr)
            m_album->ReleaseAlbumThumbnails();
        album->FreeAll();
        album->RequestLoadHeader();
        break;
    case kPhotoModeAlbumReading:
        if (album->GetViewTexture() != nullptr) {
            if (m_album != nullptr)
                m_album->ShowDetail();
            EnterMode(kPhotoModeAlbumDetail);
        } else {
            ShowPhotoMessage(kReadFailedMessage);
            m_request = kPhotoRequestReadFailed;
            m_previousMode = kPhotoModeAlbumReading;
            m_mode = kPhotoModeAlbumList;
        }
        break;
    case kPhotoModeLockChanged:
        m_mode = kPhotoModeAlbumList;
        RefreshHelp();
        break;
    case kPhotoModeSorted:
        if (m_album != nullptr && m_album->IsLoading())
            break;
        if (m_album != nullptr) {
            m_album->ReleaseAlbumThumbnails();
            m_album->RefreshView();
        }
        album->StartSequentialLoad(m_albumList.GetPageStart());
        m_previousMode = kPhotoModeSorted;
        m_mode = g_lastListMode;
        RefreshHelp();
        break;
    default: break;
    }
}

}  // namespace Menu
