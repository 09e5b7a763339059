// The photograph page's list models: the memory grid (8 x 2 cells, display
// index column + 8 x row, 0 the newest photo), the album grid (8 x 4 cells
// a page, item index column + 8 x row + 32 x page, the page stepping when
// a move wraps past the side and there is more than one page), the edit
// menus of a memory photo (save, save locked, delete) and of an album photo
// (lock or unlock, delete), and the sort menu (keys 0-5, opening on the
// album's current key). Each reports to Menu::HandlerPhotoList.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_ids.h"
#include "menu/menu_screen.h"

namespace Menu {

struct PhotoList {};

template <>
class Handler<PhotoList> {
public:
    virtual void OnMemoryCursorMoved(int32_t column, int32_t row, int32_t index) = 0;
    virtual void OnMemoryToAlbum(int32_t column) = 0;
    virtual void OnMemoryDecide(int32_t index) = 0;
    virtual void OnMemoryEdit(int32_t index) = 0;
    virtual void OnMemoryEditCursorMoved(int32_t row) = 0;
    virtual void OnSaveToAlbum() = 0;
    virtual void OnSaveAndLock() = 0;
    virtual void OnDeleteMemoryPhoto() = 0;
    virtual void OnAlbumCursorMoved(int32_t column, int32_t row, int32_t index) = 0;
    virtual void OnAlbumPageChanged(int32_t column, int32_t row, int32_t index, bool movedLeft) = 0;
    virtual void OnAlbumToMemory(int32_t column) = 0;
    virtual void OnAlbumDecide(int32_t index) = 0;
    virtual void OnAlbumEdit(int32_t index) = 0;
    virtual void OnAlbumEditCursorMoved(int32_t row) = 0;
    virtual void OnToggleLock() = 0;
    virtual void OnDeleteAlbumPhoto() = 0;
    virtual void OnOpenSort() = 0;
    virtual void OnSortCursorMoved(int32_t column) = 0;
    virtual void OnSortDecide(int32_t key) = 0;
    virtual void OnBack() = 0;

protected:
    ~Handler() = default;
};
using HandlerPhotoList = Handler<PhotoList>;

// What the five menus share: the handler (SetHandler stores it and
// resets), and input forwarded to the cursor.
class PhotoListMenuBase : public MenuBase {
public:
    explicit PhotoListMenuBase(int32_t menuId) : MenuBase(menuId) {}
    ~PhotoListMenuBase() override = default;

    void SetHandler(HandlerPhotoList* handler)
    {
        m_handler = handler;
        Reset();
    }
    void ProcessInput() override { UpdateInput(); }

protected:
    HandlerPhotoList* m_handler = nullptr;
};

class MenuPhotoListOnMemory final : public PhotoListMenuBase {
public:
    static constexpr int32_t kColumns = 8;
    static constexpr int32_t kRows = 2;
    MenuPhotoListOnMemory() : PhotoListMenuBase(kMenuPhotoListOnMemory) {}
    void BuildItems() override;
    void OnCursorEvent() override;
    int32_t GetIndex() const { return GetCursorX() + kColumns * GetCursorY(); }
};

class MenuPhotoListStorage final : public PhotoListMenuBase {
public:
    static constexpr int32_t kColumns = 8;
    static constexpr int32_t kRows = 4;
    static constexpr int32_t kPageCells = kColumns * kRows;
    MenuPhotoListStorage() : PhotoListMenuBase(kMenuPhotoListStorage) {}
    void BuildItems() override;
    void OnCursorEvent() override;
    // Recomputes the page count from the album and keeps the page inside it.
    void UpdatePageCount();
    int32_t GetIndex() const { return GetCursorX() + kColumns * GetCursorY() + kPageCells * m_page; }
    int32_t GetPageStart() const { return kPageCells * m_page; }
    int32_t GetPage() const { return m_page; }
    int32_t GetPageCount() const { return m_pageCount; }

private:
    int32_t m_page = 0;
    int32_t m_pageCount = 1;
};

// One inside of `count` items 0..count-1 that wraps.
class PhotoChoiceMenu : public PhotoListMenuBase {
public:
    PhotoChoiceMenu(int32_t menuId, int32_t orientation, int32_t count)
        : PhotoListMenuBase(menuId), m_orientation(orientation), m_count(count)
    {
    }
    void BuildItems() override;
    void OnCursorEvent() override;

protected:
    virtual void OnMoved() = 0;
    virtual void OnDecided(int32_t value) = 0;

private:
    int32_t m_orientation;
    int32_t m_count;
};

class MenuPhotoEditOnMemory final : public PhotoChoiceMenu {
public:
    MenuPhotoEditOnMemory() : PhotoChoiceMenu(kMenuPhotoEditOnMemory, kInsidesAreColumns, 3) {}

private:
    void OnMoved() override;
    void OnDecided(int32_t value) override;
};

class MenuPhotoEditStorage final : public PhotoChoiceMenu {
public:
    MenuPhotoEditStorage() : PhotoChoiceMenu(kMenuPhotoEditStorage, kInsidesAreColumns, 2) {}

private:
    void OnMoved() override;
    void OnDecided(int32_t value) override;
};

class MenuPhotoSort final : public PhotoChoiceMenu {
public:
    static constexpr int32_t kKeyCount = 6;
    MenuPhotoSort() : PhotoChoiceMenu(kMenuPhotoSort, kInsidesAreRows, kKeyCount) {}
    void BuildItems() override;

private:
    void OnMoved() override;
    void OnDecided(int32_t value) override;
};

}  // namespace Menu
