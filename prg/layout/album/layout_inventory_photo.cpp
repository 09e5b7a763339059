#include "layout/album/layout_inventory_photo.h"

#include "layout/services/album_photo_services.h"
#include "layout/album/album_layout_names.h"
#include "layout/album/album_photo_source.h"
#include "layout/album/album_texture_entry.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "qmgl/device/texture/texture.h"
#include "system/save/photo_save_data_manager.h"

namespace Layout {
namespace {

constexpr int32_t kPhotoDrawLayer = 10;
// Part instance numbers, in the order Setup makes them.
constexpr int32_t kFirstEditItemPart = 0;
constexpr int32_t kFirstYesNoPart = 3;
constexpr int32_t kFirstMemoryNormalPart = 5;
constexpr int32_t kFirstAlbumNormalPart = 21;
constexpr int32_t kFirstMemorySelectPart = 53;
constexpr int32_t kFirstAlbumSelectPart = 69;
constexpr int32_t kCaptionPart = 101;
// Placement of the edit items, the yes/no answers and the grid cells.
constexpr float kEditItemSpacing = 75.0f;
constexpr float kYesNoSpacing = 375.0f;
constexpr float kCellWidth = 104.0f;
constexpr float kCellHeight = 81.0f;
constexpr float kAlbumGridTop = 258.0f;
constexpr int32_t kYesMessage = 314;
constexpr int32_t kPhotoNoMessage = 315;

struct FixedText {
    const char* pane;
    int32_t id;
};
constexpr FixedText kFixedTexts[] = {
    {"sfnt_target_tag_00", 865}, {"sfnt_date_tag_00", 866},  {"sfnt_place_tag_00", 867}, {"sfnt_score_tag_00", 868},
    {"sfnt_target_tag_01", 865}, {"sfnt_date_tag_01", 866},  {"sfnt_place_tag_01", 867}, {"sfnt_score_tag_01", 868},
    {"sfnt_mission_tag", 896},   {"sfnt_category_tag", 897}, {"sfnt_film_tag", 898},      {"sfnt_lens_tag", 899},
    {"sfnt_chara_tag", 900},     {"sfnt_damage_tag_00", 901}, {"sfnt_targetnum_tag", 902},
};

void SetupThumbnailHandle(LayoutObject* handle, LayoutInstance* instance, const void* context, int32_t part,
                          int32_t cell, bool album)
{
    handle->Setup(instance, context, kHandlePartFree, "Thumbnail_prg", "Thumbnail_ALL", part, nullptr, nullptr);
    const float top = album ? -kAlbumGridTop : 0.0f;
    handle->SetPanePosition(kCellWidth * static_cast<float>(cell % AlbumLayout::kColumns),
                            top - kCellHeight * static_cast<float>(cell / AlbumLayout::kColumns), nullptr);
}

}  // namespace

int32_t AlbumLayout::CurrentSortKey()
{
    const System::PhotoSaveDataManager* album = System::PhotoSaveDataManager::GetInstance();
    const int32_t key = album != nullptr ? album->GetSortKind() : 0;
    return key >= 0 && key < AlbumPhotoRules::kSortKeyCount ? key : 0;
}

void LayoutInventoryPhoto::Setup()
{
    drawPriority = kPhotoDrawLayer;
    m_state = kClosed;
    m_previewBinding = kPreviewNothing;
    LayoutInstance* instance = GetLayoutInstance();
    const void* context = LayoutFrameContext();
    for (LayoutObject* handle : {&m_base, &m_cursor, &m_preview, &m_sortMenu, &m_editMenu})
        handle->Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    for (int32_t i = 0; i < AlbumPhotoRules::kEditItems; ++i) {
        m_editItems[i].Setup(instance, context, kHandlePart, "MENU_prg", "Edit_ALL", kFirstEditItemPart + i, nullptr,
                             nullptr);
        m_editItems[i].SetPanePosition(0.0f, -kEditItemSpacing * static_cast<float>(i), nullptr);
    }
    for (int32_t j = 0; j < 2; ++j) {
        m_yesNo[j].Setup(instance, context, kHandlePart, "CURSOR_YESNO_prg", "Edit_ALL", kFirstYesNoPart + j, nullptr,
                         nullptr);
        m_yesNo[j].SetPanePosition(kYesNoSpacing * static_cast<float>(j), 0.0f, nullptr);
        m_yesNo[j].SetMessageText("yes", j == 0 ? kYesMessage : kPhotoNoMessage, false);
    }
    m_detail.Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    for (int32_t j = 0; j < kMemoryCells; ++j)
        SetupThumbnailHandle(&m_memoryNormal[j], instance, context, kFirstMemoryNormalPart + j, j, false);
    for (int32_t j = 0; j < kAlbumCells; ++j)
        SetupThumbnailHandle(&m_albumNormal[j], instance, context, kFirstAlbumNormalPart + j, j, true);
    for (int32_t j = 0; j < kMemoryCells; ++j)
        SetupThumbnailHandle(&m_memorySelect[j], instance, context, kFirstMemorySelectPart + j, j, false);
    for (int32_t j = 0; j < kAlbumCells; ++j)
        SetupThumbnailHandle(&m_albumSelect[j], instance, context, kFirstAlbumSelectPart + j, j, true);
    m_base.SetPaneVisible("MENU_prg", false);
    m_backdrop.Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    m_caption.Setup(GetPartSlot(LayoutManager::FindVariantIndex(kKind, kCaptionVariant)), context, kHandleFollower,
                    "Preset_cmn_caption", nullptr, kCaptionPart, nullptr, instance);
    m_caption.SetPaneVisible("caption_mission_start", false);
    for (int32_t j = 0; j < kMemoryCells; ++j)
        m_memoryThumbnails[j].Init(&m_memoryNormal[j], &m_memorySelect[j], false, j, j);
    for (int32_t j = 0; j < kAlbumCells; ++j)
        m_albumThumbnails[j].Init(&m_albumNormal[j], &m_albumSelect[j], true, j, j);
    for (const FixedText& text : kFixedTexts)
        m_base.SetMessageText(text.pane, text.id, false);
}

void LayoutInventoryPhoto::Cleanup()
{
    ReleaseContext(&m_detailTexture);
    ReleaseContext(&m_previewTexture);
    for (PhotoThumbnail& thumbnail : m_memoryThumbnails)
        thumbnail.ReleaseTexture();
    for (PhotoThumbnail& thumbnail : m_albumThumbnails)
        thumbnail.ReleaseTexture();
    for (int32_t i = 0; i < 2; ++i) {
        ReplaceTextureEntry(GetLayoutInstance(), AlbumLayout::kPreviewEntries[i], AlbumLayout::kCapturePlaceholder);
        ReplaceTextureEntry(GetLayoutInstance(), AlbumLayout::kDetailEntries[i], AlbumLayout::kCapturePlaceholder);
    }
    m_state = kClosed;
}

void LayoutInventoryPhoto::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kClosed && GetLayoutInstance() != nullptr)
        QueueWithParts(frame);
}

// ---- queries ----

bool LayoutInventoryPhoto::IsBusy() const
{
    return m_state != kClosed && m_state != kIdle && m_state != kSortOpen && m_state != kEditOpen;
}

bool LayoutInventoryPhoto::IsLoading() const
{
    const System::PhotoSaveDataManager* album = System::PhotoSaveDataManager::GetInstance();
    if (album != nullptr && album->IsRunning())
        return true;
    for (const PhotoThumbnail& thumbnail : m_memoryThumbnails)
        if (thumbnail.IsLoading())
            return true;
    return !AreAlbumThumbnailsIdle();
}

bool LayoutInventoryPhoto::AreMemoryThumbnailsIdle() const
{
    for (const PhotoThumbnail& thumbnail : m_memoryThumbnails)
        if (thumbnail.IsLoading())
            return false;
    return !(m_tab == kTabMemory && m_previewBinding == kPreviewToBind);
}

bool LayoutInventoryPhoto::AreAlbumThumbnailsIdle() const
{
    for (const PhotoThumbnail& thumbnail : m_albumThumbnails)
        if (thumbnail.IsLoading())
            return false;
    return true;
}

// ---- operations ----

PhotoThumbnail* LayoutInventoryPhoto::ThumbnailOf(int32_t tab, int32_t index)
{
    if (tab == kTabAlbum)
        return index >= 0 ? &m_albumThumbnails[index % kAlbumCells] : nullptr;
    return index >= 0 && index < kMemoryCells ? &m_memoryThumbnails[index] : nullptr;
}

void LayoutInventoryPhoto::ShowAllThumbnails()
{
    for (PhotoThumbnail& thumbnail : m_memoryThumbnails)
        thumbnail.Show();
    for (PhotoThumbnail& thumbnail : m_albumThumbnails)
        thumbnail.Show();
}

void LayoutInventoryPhoto::HideAllThumbnails()
{
    for (PhotoThumbnail& thumbnail : m_memoryThumbnails)
        thumbnail.Hide();
    for (PhotoThumbnail& thumbnail : m_albumThumbnails)
        thumbnail.Hide();
}

void LayoutInventoryPhoto::ShowSortIndicator()
{
    m_base.SetPaneTexture("fnt_sortmenu_time_sel", AlbumPhotoRules::kSortIndicatorPatterns[AlbumLayout::CurrentSortKey()], 0);
}

void LayoutInventoryPhoto::Open(int32_t column, int32_t row, int32_t tab)
{
    if (m_state != kClosed && m_state != kClosing)
        return;
    m_state = kOpening;
    m_base.PlayAnimation("BASE_LAYOUT_IN", AlbumLayout::kAnimationSpeed, true);
    m_pageNumber = 1;
    ShowPageInfo();
    ShowSortIndicator();
    m_base.SetPaneVisible("Tab_00", tab == kTabMemory);
    m_base.SetPaneVisible("Tab_01", tab == kTabAlbum);
    m_preview.PlayAnimation("PREVIEW_IN", AlbumLayout::kAnimationSpeed, true);
    m_cursor.PlayAnimation("THUMB_CURSOR_IN", AlbumLayout::kAnimationSpeed, true);
    SetCursor(column + AlbumLayout::kColumns * row, column, row, tab);
    ShowAllThumbnails();
    m_caption.PlayAnimation("IN", AlbumLayout::kAnimationSpeed, true);
}

void LayoutInventoryPhoto::Close()
{
    m_state = kClosing;
    m_base.PlayAnimation("BASE_LAYOUT_OUT", AlbumLayout::kAnimationSpeed, true);
    m_preview.PlayAnimation("PREVIEW_OUT", AlbumLayout::kAnimationSpeed, true);
    m_cursor.PlayAnimation("THUMB_CURSOR_OUT", AlbumLayout::kAnimationSpeed, true);
    HideAllThumbnails();
    m_caption.PlayAnimation("OUT", AlbumLayout::kAnimationSpeed, true);
}

void LayoutInventoryPhoto::SetCursor(int32_t index, int32_t column, int32_t row, int32_t tab)
{
    if (PhotoThumbnail* old = ThumbnailOf(m_tab, m_currentIndex))
        old->SetSelected(false);
    if (tab != m_tab) {
        m_base.SetPaneVisible("Tab_00", tab == kTabMemory);
        m_base.SetPaneVisible("Tab_01", tab == kTabAlbum);
    }
    m_tab = tab;
    m_currentIndex = index;
    const float top = tab == kTabAlbum ? -kAlbumGridTop : 0.0f;
    m_cursor.SetPanePosition(kCellWidth * static_cast<float>(column), top - kCellHeight * static_cast<float>(row),
                             "Thumb_cursor_prg");
    if (PhotoThumbnail* current = ThumbnailOf(tab, index))
        current->SetSelected(true);
    if (tab == kTabAlbum) {
        m_pageNumber = index / kAlbumCells + 1;
        ShowPageInfo();
    }
    ShowPreview(index);
}

void LayoutInventoryPhoto::ChangePage(int32_t index, bool movedLeft)
{
    if (m_tab != kTabAlbum)
        return;
    m_state = movedLeft ? kPageOutLeft : kPageOutRight;
    for (PhotoThumbnail& thumbnail : m_albumThumbnails) {
        if (movedLeft)
            thumbnail.PageOutNext();
        else
            thumbnail.PageOutPrev();
    }
    m_cursor.PlayAnimation("THUMB_CURSOR_OUT", AlbumLayout::kAnimationSpeed, true);
    if (System::PhotoSaveDataManager* album = System::PhotoSaveDataManager::GetInstance())
        album->StopSequentialLoad();
    m_currentIndex = index;
}

void LayoutInventoryPhoto::RefreshView()
{
    if (m_tab == kTabAlbum && GetAlbumPageCount(GetAlbumPhotoCount()) < m_pageNumber) {
        m_currentIndex -= kAlbumCells;
        --m_pageNumber;
        for (int32_t i = 0; i < kAlbumCells; ++i) {
            m_albumThumbnails[i].ReleaseTexture();
            m_albumThumbnails[i].SetPhotoIndex((m_pageNumber - 1) * kAlbumCells + i);
        }
    }
    ShowPageInfo();
    ShowPreview(m_currentIndex);
    for (PhotoThumbnail& thumbnail : m_memoryThumbnails)
        thumbnail.RefreshAllPanes();
    for (PhotoThumbnail& thumbnail : m_albumThumbnails)
        thumbnail.RefreshAllPanes();
}

void LayoutInventoryPhoto::ReleaseAlbumThumbnails()
{
    for (PhotoThumbnail& thumbnail : m_albumThumbnails)
        thumbnail.ReleaseTexture();
    // The album preview shows a thumbnail's texture: it goes with them.
    PlaceholderCaptures();
    m_previewBinding = kPreviewToBind;
}

void LayoutInventoryPhoto::ReleaseMemoryThumbnailsFrom(int32_t ringIndex)
{
    const int32_t count = GetMemoryPhotoCount();
    for (int32_t slot = count - 1; slot >= count - 1 - ringIndex; --slot)
        if (slot >= 0 && slot < kMemoryCells)
            m_memoryThumbnails[slot].ReleaseTexture();
}

void LayoutInventoryPhoto::ShowDetail()
{
    m_state = kDetailOpening;
    m_base.PlayAnimation("BASE_LAYOUT_OUT", AlbumLayout::kAnimationSpeed, true);
    m_preview.PlayAnimation("PREVIEW_OUT", AlbumLayout::kAnimationSpeed, true);
    m_cursor.PlayAnimation("THUMB_CURSOR_OUT", AlbumLayout::kAnimationSpeed, true);
    HideAllThumbnails();
    m_backdrop.PlayAnimation("IN", AlbumLayout::kAnimationSpeed, true);
    FillDetail(m_currentIndex);
}

void LayoutInventoryPhoto::CloseDetail()
{
    m_state = kDetailClosing;
    m_detail.PlayAnimation("DETAIL_OUT", AlbumLayout::kAnimationSpeed, true);
    m_backdrop.PlayAnimation("OUT", AlbumLayout::kAnimationSpeed, true);
    m_base.PlayAnimation("BASE_LAYOUT_IN", AlbumLayout::kAnimationSpeed, true);
    m_preview.PlayAnimation("PREVIEW_IN", AlbumLayout::kAnimationSpeed, true);
    m_cursor.PlayAnimation("THUMB_CURSOR_IN", AlbumLayout::kAnimationSpeed, true);
    ShowAllThumbnails();
}

void LayoutInventoryPhoto::ShowLockIcon()
{
    m_preview.SetPaneVisible("icon_lock", true);
    m_preview.PlayAnimation("ICON_LOCK_IN", AlbumLayout::kAnimationSpeed, true);
    if (PhotoThumbnail* current = ThumbnailOf(m_tab, m_currentIndex))
        current->ShowLockIcon();
}

void LayoutInventoryPhoto::SetCaption(const char16_t* text)
{
    m_caption.SetText("caption", text, -1);
}

// ---- textures ----

void LayoutInventoryPhoto::ReleaseContext(PhotoTextureHandle** context)
{
    ReleasePhotoTexture(context);
}

void LayoutInventoryPhoto::BindCapture(const char* const* panes, const char* const* entries, qmgl::CTexture* texture)
{
    for (int32_t i = 0; i < 2; ++i)
        m_base.SetPaneTextureObject(panes[i], texture, entries[i], 0);
}

void LayoutInventoryPhoto::PlaceholderCaptures()
{
    for (int32_t i = 0; i < 2; ++i) {
        m_base.SetPaneTexture(AlbumLayout::kPreviewPanes[i], AlbumLayout::kCapturePlaceholder, 0);
        ReplaceTextureEntry(GetLayoutInstance(), AlbumLayout::kPreviewEntries[i], AlbumLayout::kCapturePlaceholder);
    }
}

void LayoutInventoryPhoto::BindPreviewTexture()
{
    if (m_previewBinding != kPreviewToBind)
        return;
    qmgl::CTexture* texture = nullptr;
    if (m_tab == kTabMemory)
        texture = GetPhotoTexture(m_previewTexture);
    else
        texture = m_albumThumbnails[m_currentIndex % kAlbumCells].GetTexture();
    if (texture == nullptr)
        return;
    BindCapture(AlbumLayout::kPreviewPanes, AlbumLayout::kPreviewEntries, texture);
    m_previewBinding = kPreviewBound;
}

LayoutInventoryPhoto* GetInventoryPhoto()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutInventoryPhoto>(LayoutInventoryPhoto::kKind) : nullptr;
}

}  // namespace Layout
