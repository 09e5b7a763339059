// The album layout's frame: the state steps (openings, closings, page
// flips, menus, the question and the detail), the thumbnails and the
// preview's late binding.
#include "layout/services/album_photo_services.h"
#include "layout/album/album_layout_names.h"
#include "layout/album/album_texture_entry.h"
#include "layout/album/layout_inventory_photo.h"
#include "qmgl/device/texture/texture.h"
#include "system/save/photo_save_data_manager.h"

namespace Layout {

void LayoutInventoryPhoto::StepDetailOpening()
{
    if (m_detailTexture == nullptr) {
        m_state = kIdle;
        return;
    }
    if (!IsPhotoTextureReady(m_detailTexture))
        return;
    for (const char* pane : AlbumLayout::kDetailPanes)
        m_base.SetPaneVisible(pane, true);
    BindCapture(AlbumLayout::kDetailPanes, AlbumLayout::kDetailEntries, GetPhotoTexture(m_detailTexture));
    m_detail.PlayAnimation("DETAIL_IN", AlbumLayout::kAnimationSpeed, true);
    m_state = kDetailAppearing;
}

void LayoutInventoryPhoto::StepPageFlip()
{
    if (m_albumThumbnails[0].IsAnimating() || IsLoading())
        return;
    const bool left = m_state == kPageOutLeft;
    ReleaseAlbumThumbnails();
    const int32_t start = (m_currentIndex / kAlbumCells) * kAlbumCells;
    if (System::PhotoSaveDataManager* album = System::PhotoSaveDataManager::GetInstance())
        album->StartSequentialLoad(start);
    for (int32_t i = 0; i < kAlbumCells; ++i) {
        PhotoThumbnail& thumbnail = m_albumThumbnails[i];
        thumbnail.SetPhotoIndex(start + i);
        thumbnail.SetSelected(false);
        if (left)
            thumbnail.PageInNext();
        else
            thumbnail.PageInPrev();
    }
    const int32_t cell = m_currentIndex % kAlbumCells;
    SetCursor(m_currentIndex, cell % AlbumLayout::kColumns, cell / AlbumLayout::kColumns, kTabAlbum);
    m_cursor.PlayAnimation("THUMB_CURSOR_IN", AlbumLayout::kAnimationSpeed, true);
    m_pageNumber = m_currentIndex / kAlbumCells + 1;
    ShowPageInfo();
    m_state = left ? kPageInLeft : kPageInRight;
}

void LayoutInventoryPhoto::StepState()
{
    switch (m_state) {
    case kOpening:
        if (!m_base.IsAnimationPlaying()) {
            m_base.PlayAnimation("BASE_LAYOUT_LOOP", AlbumLayout::kAnimationSpeed, true);
            m_cursor.PlayAnimation("THUMB_CURSOR_LOOP", AlbumLayout::kAnimationSpeed, true);
            m_state = kIdle;
        }
        break;
    case kClosing:
        if (!m_base.IsAnimationPlaying() && !IsLoading()) {
            for (PhotoThumbnail& thumbnail : m_memoryThumbnails)
                thumbnail.ReleaseTexture();
            ReleaseAlbumThumbnails();
            m_state = kClosed;
        }
        break;
    case kPageOutLeft:
    case kPageOutRight: StepPageFlip(); break;
    case kPageInLeft:
    case kPageInRight:
        if (!m_albumThumbnails[0].IsAnimating()) {
            m_cursor.PlayAnimation("THUMB_CURSOR_LOOP", AlbumLayout::kAnimationSpeed, true);
            m_state = kIdle;
        }
        break;
    case kSortOpening:
        if (!m_sortMenu.IsAnimationPlaying()) {
            m_sortMenu.PlayAnimation("SORT_MENU_LOOP", AlbumLayout::kAnimationSpeed, true);
            m_state = kSortOpen;
        }
        break;
    case kSortClosing:
        if (!m_sortMenu.IsAnimationPlaying()) {
            m_cursor.PlayAnimation("THUMB_CURSOR_LOOP", AlbumLayout::kAnimationSpeed, true);
            m_state = kIdle;
        }
        break;
    case kEditOpening:
        if (!m_editMenu.IsAnimationPlaying() && !m_editItems[0].IsAnimationPlaying()) {
            for (LayoutObject& item : m_editItems)
                item.PlayAnimation("MENU_LOOP_CURSOR", AlbumLayout::kAnimationSpeed, true);
            m_state = kEditOpen;
        }
        break;
    case kEditClosing:
    case kEditClosingAfterYes:
        if (!m_editMenu.IsAnimationPlaying())
            m_state = kIdle;
        break;
    case kQuestionAsked:
        if (!m_editItems[0].IsAnimationPlaying()) {
            m_state = kYesNoOpening;
            m_editMenu.SetPaneVisible("sfnt_menu_00", true);
            for (LayoutObject& answer : m_yesNo)
                answer.PlayAnimation("YESNO_IN_CURSOR", AlbumLayout::kAnimationSpeed, true);
            SetYesNoCursor(m_confirmChoice);
        }
        break;
    case kYesNoOpening:
        if (!m_yesNo[AlbumLayout::kChoiceYes].IsAnimationPlaying()) {
            for (LayoutObject& answer : m_yesNo)
                answer.PlayAnimation("YESNO_LOOP_CURSOR", AlbumLayout::kAnimationSpeed, true);
            m_state = kYesNoOpen;
        }
        break;
    case kYesNoOpen: UpdateConfirm(); break;
    case kAnsweredNo:
        if (!m_yesNo[AlbumLayout::kChoiceYes].IsAnimationPlaying()) {
            m_state = kEditOpening;
            m_editMenu.SetPaneVisible("sfnt_menu_00", false);
            for (LayoutObject& item : m_editItems)
                item.PlayAnimation("MENU_IN_CURSOR", AlbumLayout::kAnimationSpeed, true);
        }
        break;
    case kDetailOpening: StepDetailOpening(); break;
    case kDetailAppearing:
        if (!m_detail.IsAnimationPlaying()) {
            m_detail.PlayAnimation("DETAIL_LOOP", AlbumLayout::kAnimationSpeed, true);
            m_state = kIdle;
        }
        break;
    case kDetailClosing:
        if (!m_detail.IsAnimationPlaying() && !m_backdrop.IsAnimationPlaying() && !m_base.IsAnimationPlaying() &&
            !m_preview.IsAnimationPlaying() && !m_cursor.IsAnimationPlaying()) {
            ReleaseContext(&m_detailTexture);
            for (const char* entry : AlbumLayout::kDetailEntries)
                ReplaceTextureEntry(GetLayoutInstance(), entry, AlbumLayout::kCapturePlaceholder);
            m_base.PlayAnimation("BASE_LAYOUT_LOOP", AlbumLayout::kAnimationSpeed, true);
            m_cursor.PlayAnimation("THUMB_CURSOR_LOOP", AlbumLayout::kAnimationSpeed, true);
            m_state = kIdle;
        }
        break;
    default: break;
    }
}

void LayoutInventoryPhoto::Update()
{
    StepState();
    for (PhotoThumbnail& thumbnail : m_memoryThumbnails)
        thumbnail.Update(false);
    for (PhotoThumbnail& thumbnail : m_albumThumbnails)
        thumbnail.Update(true);
    BindPreviewTexture();
    AdvanceWithParts();
}

}  // namespace Layout
