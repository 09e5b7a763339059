#include "menu/album/photo_list_menus.h"

#include "layout/album/album_photo_rules.h"
#include "menu/menu_cursor_memory.h"
#include "layout/menu_input.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"
#include "system/save/photo_save_data_manager.h"

namespace Menu {
namespace {

// Game actions the grids read themselves.
constexpr int32_t kPhotoActionEdit = 13;
constexpr int32_t kPhotoActionSort = 15;

int32_t AlbumPageCount()
{
    const System::PhotoSaveDataManager* album = System::PhotoSaveDataManager::GetInstance();
    return Layout::GetAlbumPageCount(album != nullptr ? album->GetPhotoCount() : 0);
}

// Edit (action 13) or sort (action 15) pressed this frame: the handler is told.
bool OfferGridCommands(HandlerPhotoList* handler, int32_t index, bool album)
{
    MenuServices* services = GetMenuServices();
    if (services->IsActionPressed(kPhotoActionEdit)) {
        if (album)
            handler->OnAlbumEdit(index);
        else
            handler->OnMemoryEdit(index);
        return true;
    }
    if (services->IsActionPressed(kPhotoActionSort)) {
        handler->OnOpenSort();
        return true;
    }
    return false;
}

}  // namespace

// ---- the memory grid ----

void MenuPhotoListOnMemory::BuildItems()
{
    SetGridSize(kColumns, kRows);
    SetWrapX(true);
    SetWrapY(false);
}

void MenuPhotoListOnMemory::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    const bool changed = IsChanged();
    if (changed)
        m_handler->OnMemoryCursorMoved(GetCursorX(), GetCursorY(), GetIndex());
    if (IsDecided()) {
        SetLocked(false);
        m_handler->OnMemoryDecide(GetIndex());
        return;
    }
    if (IsCancelled()) {
        SetLocked(true);
        m_handler->OnBack();
        return;
    }
    if (OfferGridCommands(m_handler, GetIndex(), false))
        return;
    if (!changed && GetCursorY() == kRows - 1 && ReadMenuInput(kInputButtonsAndStick).down)
        m_handler->OnMemoryToAlbum(GetCursorX());
}

// ---- the album grid ----

void MenuPhotoListStorage::BuildItems()
{
    SetGridSize(kColumns, kRows);
    SetWrapX(true);
    SetWrapY(false);
    m_page = 0;
    m_pageCount = AlbumPageCount();
}

void MenuPhotoListStorage::UpdatePageCount()
{
    m_pageCount = AlbumPageCount();
    if (m_page > m_pageCount - 1)
        m_page = m_pageCount - 1;
}

void MenuPhotoListStorage::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    const bool changed = IsChanged();
    if (changed) {
        if (IsWrappedX() && m_pageCount > 1) {
            const bool left = IsMovedLeft();
            if (left)
                m_page = m_page == 0 ? m_pageCount - 1 : m_page - 1;
            else
                m_page = m_page == m_pageCount - 1 ? 0 : m_page + 1;
            m_handler->OnAlbumPageChanged(GetCursorX(), GetCursorY(), GetIndex(), left);
            return;
        }
        m_handler->OnAlbumCursorMoved(GetCursorX(), GetCursorY(), GetIndex());
    }
    if (IsDecided()) {
        SetLocked(false);
        m_handler->OnAlbumDecide(GetIndex());
        return;
    }
    if (IsCancelled()) {
        SetLocked(true);
        m_handler->OnBack();
        return;
    }
    if (OfferGridCommands(m_handler, GetIndex(), true))
        return;
    if (!changed && GetCursorY() == 0 && ReadMenuInput(kInputButtonsAndStick).up)
        m_handler->OnAlbumToMemory(GetCursorX());
}

// ---- the edit and sort menus ----

void PhotoChoiceMenu::BuildItems()
{
    CreateInsides(m_orientation, 1, false);
    InitInside(0, kInsidePlain, m_count, 0, true);
    for (int32_t i = 0; i < m_count; ++i)
        AddItem(0, i);
}

void PhotoChoiceMenu::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    if (IsChanged())
        OnMoved();
    if (IsDecided()) {
        SetLocked(false);
        OnDecided(GetSelectedValue(0));
    } else if (IsCancelled()) {
        SetLocked(false);
        m_handler->OnBack();
    }
}

void MenuPhotoEditOnMemory::OnMoved() { m_handler->OnMemoryEditCursorMoved(GetCursorY()); }

void MenuPhotoEditOnMemory::OnDecided(int32_t value)
{
    if (value == 0)
        m_handler->OnSaveToAlbum();
    else if (value == 1)
        m_handler->OnSaveAndLock();
    else if (value == 2)
        m_handler->OnDeleteMemoryPhoto();
}

void MenuPhotoEditStorage::OnMoved() { m_handler->OnAlbumEditCursorMoved(GetCursorY()); }

void MenuPhotoEditStorage::OnDecided(int32_t value)
{
    if (value == 0)
        m_handler->OnToggleLock();
    else if (value == 1)
        m_handler->OnDeleteAlbumPhoto();
}

void MenuPhotoSort::BuildItems()
{
    PhotoChoiceMenu::BuildItems();
    // The cursor opens on the album's current key.
    const System::PhotoSaveDataManager* album = System::PhotoSaveDataManager::GetInstance();
    SetCursorMemoryFirst(kMenuPhotoSort, album != nullptr ? album->GetSortKind() : 0);
    SetCursorMemorySecond(kMenuPhotoSort, 0);
}

void MenuPhotoSort::OnMoved() { m_handler->OnSortCursorMoved(GetCursorX()); }

void MenuPhotoSort::OnDecided(int32_t value) { m_handler->OnSortDecide(value); }

}  // namespace Menu
