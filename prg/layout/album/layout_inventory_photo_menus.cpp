// The album layout's edit menu, its yes/no question and the sort menu.
#include "system/save/album_photo_record.h"
#include "layout/album/album_layout_names.h"
#include "layout/album/album_photo_source.h"
#include "layout/album/layout_inventory_photo.h"

namespace Layout {

void LayoutInventoryPhoto::OpenEditMenu(bool albumTab, int32_t highlightedRow)
{
    if (m_state != kIdle)
        return;
    m_state = kEditOpening;
    m_editMenu.PlayAnimation("MENU_IN", AlbumLayout::kAnimationSpeed, true);
    m_editMenu.SetPaneVisible("sfnt_menu_00", false);
    m_editMenu.SetPaneVisible("CURSOR_YESNO_prg", false);
    const System::AlbumPhotoRecord* record = albumTab ? FindAlbumPhoto(m_currentIndex) : nullptr;
    const bool locked = record != nullptr && record->locked != 0;
    for (int32_t i = 0; i < AlbumPhotoRules::kEditItems; ++i) {
        const int32_t id = GetAlbumEditItemMessage(albumTab ? kTabAlbum : kTabMemory, i, locked);
        if (id == AlbumLayout::kNoItem) {
            m_editItems[i].SetVisible(false);
            continue;
        }
        m_editItems[i].SetVisible(true);
        m_editItems[i].PlayAnimation("MENU_IN_CURSOR", AlbumLayout::kAnimationSpeed, true);
        m_editItems[i].SetMessageText("sfnt_menu", id, false);
        m_editItems[i].SetPaneVisible("cursor_ALL", i == highlightedRow);
    }
}

void LayoutInventoryPhoto::SetEditCursor(int32_t row)
{
    for (int32_t i = 0; i < AlbumPhotoRules::kEditItems; ++i)
        m_editItems[i].SetPaneVisible("cursor_ALL", i == row);
}

void LayoutInventoryPhoto::CloseEditMenu()
{
    if (m_state != kEditOpen)
        return;
    m_state = kEditClosing;
    m_editMenu.PlayAnimation("MENU_OUT", AlbumLayout::kAnimationSpeed, true);
    for (LayoutObject& item : m_editItems)
        item.PlayAnimation("MENU_OUT_CURSOR", AlbumLayout::kAnimationSpeed, true);
}

void LayoutInventoryPhoto::ShowConfirm(int32_t questionId, int32_t initialChoice)
{
    if (m_state != kEditOpen)
        return;
    m_confirmChoice = initialChoice;
    m_confirmQuestion = questionId;
    m_editMenu.SetMessageText("sfnt_menu_00", questionId, false);
    m_state = kQuestionAsked;
    for (LayoutObject& item : m_editItems)
        item.PlayAnimation("MENU_DECIDE_CURSOR", AlbumLayout::kAnimationSpeed, true);
}

void LayoutInventoryPhoto::OpenSortMenu()
{
    if (m_state != kIdle)
        return;
    SetSortCursor(AlbumLayout::CurrentSortKey());
    m_cursor.PlayAnimation("THUMB_CURSOR_OUT", AlbumLayout::kAnimationSpeed, true);
    if (m_tab == kTabAlbum) {
        for (PhotoThumbnail& thumbnail : m_albumThumbnails)
            thumbnail.SetSelected(false);
    } else {
        for (PhotoThumbnail& thumbnail : m_memoryThumbnails)
            thumbnail.SetSelected(false);
    }
    m_sortMenu.PlayAnimation("SORT_MENU_IN", AlbumLayout::kAnimationSpeed, true);
    m_state = kSortOpening;
}

void LayoutInventoryPhoto::SetSortCursor(int32_t key)
{
    for (int32_t k = 0; k < AlbumPhotoRules::kSortKeyCount; ++k) {
        m_sortMenu.SetPaneVisible(AlbumPhotoRules::kSortNormalPanes[k], k != key);
        m_sortMenu.SetPaneVisible(AlbumPhotoRules::kSortSelectedPanes[k], k == key);
    }
    m_sortMenu.SetPanePosition(AlbumLayout::kSortCursorSpacing * static_cast<float>(key), 0.0f, "Sort_cursor_prg");
}

void LayoutInventoryPhoto::CloseSortMenu()
{
    if (m_state != kSortOpen)
        return;
    ShowSortIndicator();
    m_base.SetPaneVisible("fnt_sortmenu_time_sel", true);
    m_sortMenu.PlayAnimation("SORT_MENU_DECIDE", AlbumLayout::kAnimationSpeed, true);
    m_cursor.PlayAnimation("THUMB_CURSOR_IN", AlbumLayout::kAnimationSpeed, true);
    if (PhotoThumbnail* current = ThumbnailOf(m_tab, m_currentIndex))
        current->SetSelected(true);
    m_state = kSortClosing;
}

void LayoutInventoryPhoto::SetYesNoCursor(int32_t choice)
{
    m_yesNo[AlbumLayout::kChoiceYes].SetPaneVisible("cursor_yesno", choice == AlbumLayout::kChoiceYes);
    m_yesNo[AlbumLayout::kChoiceNo].SetPaneVisible("cursor_yesno", choice == AlbumLayout::kChoiceNo);
}

}  // namespace Layout
