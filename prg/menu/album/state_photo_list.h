// Menu::StatePhotoList (state 8): the inventory's photograph page. It shows
// the photos still in memory and the album on the album layout (kind 18)
// and lets the player look at a photo in detail, save a memory photo to
// the album (optionally locked), delete a memory photo, lock or unlock an
// album photo, delete an unlocked album photo and sort the album. Saving,
// deleting and unlocking ask a yes/no question first; every save and
// delete is followed by a complete re-read of the album header.
//
// The album is the album manager's (System::PhotoSaveDataManager); the
// state steps it once per update. The tab last used (memory or album) is
// kept for the whole run.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/photograph/photograph_manager.h"
#include "menu/album/photo_list_menus.h"
#include "menu/menu_state_base.h"

namespace Layout {
class InventoryMenuTopLayout;
class LayoutInventoryPhoto;
}  // namespace Layout

namespace Menu {

enum PhotoListMode : int32_t {
    kPhotoModeBuilding = 0,
    kPhotoModeMemoryList = 1,
    kPhotoModeMemoryEdit = 2,
    kPhotoModeMemoryDetailOpening = 3,
    kPhotoModeMemoryDetail = 4,
    kPhotoModeSaving = 5,
    kPhotoModeAlbumList = 6,
    kPhotoModeAlbumEdit = 7,
    kPhotoModeAlbumReading = 8,
    kPhotoModeAlbumDetail = 9,
    kPhotoModeLockChanged = 10,
    kPhotoModeDeleting = 11,
    kPhotoModeSortMenu = 12,
    kPhotoModeSorted = 13,
};

enum PhotoListRequest : int32_t {
    kPhotoRequestNone = 0,
    kPhotoRequestSave = 1,
    kPhotoRequestSaveLocked = 2,
    kPhotoRequestDeleteMemory = 3,
    kPhotoRequestUnlock = 4,
    kPhotoRequestDeleteAlbum = 5,
    // 6-10: a message is shown; cleared once the window is closed.
    kPhotoRequestLockedRefused = 6,
    kPhotoRequestAlbumFull = 7,
    kPhotoRequestReadFailed = 9,
};

class StatePhotoList final : public MenuStateBase, public HandlerPhotoList {
public:
    StatePhotoList() : MenuStateBase(kStatePhotoList) {}
    ~StatePhotoList() override;

    void Enter() override;
    void Exit() override;
    void OnEntered() override {}
    void Update() override;

    // Tests: the layouts to drive in place of the layout manager's.
    void UseLayouts(Layout::InventoryMenuTopLayout* top, Layout::LayoutInventoryPhoto* album)
    {
        m_topOverride = top;
        m_albumOverride = album;
    }
    int32_t GetMode() const { return m_mode; }
    int32_t GetPreviousMode() const { return m_previousMode; }
    int32_t GetRequest() const { return m_request; }
    int32_t GetMemoryRingIndex() const { return m_memoryRingIndex; }
    int32_t GetAlbumIndex() const { return m_albumIndex; }
    MenuPhotoListOnMemory& GetMemoryList() { return m_memoryList; }
    MenuPhotoListStorage& GetAlbumList() { return m_albumList; }
    // The tab the page opens on next: 1 memory, 6 album.
    static int32_t GetLastListMode();
    static void SetLastListMode(int32_t mode);

    void OnMemoryCursorMoved(int32_t column, int32_t row, int32_t index) override;
    void OnMemoryToAlbum(int32_t column) override;
    void OnMemoryDecide(int32_t index) override;
    void OnMemoryEdit(int32_t index) override;
    void OnMemoryEditCursorMoved(int32_t row) override;
    void OnSaveToAlbum() override;
    void OnSaveAndLock() override;
    void OnDeleteMemoryPhoto() override;
    void OnAlbumCursorMoved(int32_t column, int32_t row, int32_t index) override;
    void OnAlbumPageChanged(int32_t column, int32_t row, int32_t index, bool movedLeft) override;
    void OnAlbumToMemory(int32_t column) override;
    void OnAlbumDecide(int32_t index) override;
    void OnAlbumEdit(int32_t index) override;
    void OnAlbumEditCursorMoved(int32_t row) override;
    void OnToggleLock() override;
    void OnDeleteAlbumPhoto() override;
    void OnOpenSort() override;
    void OnSortCursorMoved(int32_t column) override;
    void OnSortDecide(int32_t key) override;
    void OnBack() override;

private:
    void Release();
    void RefreshHelp();
    void StepRequest();
    void StepMode();
    void Build();
    void AskToSave(int32_t request, int32_t question);
    void EnterMode(int32_t mode);
    int32_t MemoryPhotoCount() const;
    int32_t AlbumPhotoCount() const;

    MenuPhotoListOnMemory m_memoryList;
    MenuPhotoEditOnMemory m_memoryEdit;
    MenuPhotoListStorage m_albumList;
    MenuPhotoEditStorage m_albumEdit;
    MenuPhotoSort m_sortMenu;
    int32_t m_mode = kPhotoModeBuilding;
    int32_t m_previousMode = kPhotoModeBuilding;
    int32_t m_request = kPhotoRequestNone;
    bool m_leaving = false;
    bool m_firstBuild = true;
    bool m_refreshView = false;
    int32_t m_memoryRingIndex = 0;
    // The memory photo handed to the album while it is saved.
    Game::Photograph::PhotoDataContainer m_saveRecord;
    int32_t m_albumIndex = 0;
    Layout::InventoryMenuTopLayout* m_top = nullptr;
    Layout::LayoutInventoryPhoto* m_album = nullptr;
    Layout::InventoryMenuTopLayout* m_topOverride = nullptr;
    Layout::LayoutInventoryPhoto* m_albumOverride = nullptr;
};

}  // namespace Menu
