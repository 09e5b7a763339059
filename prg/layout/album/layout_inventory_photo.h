// Layout::LayoutInventoryPhoto (kind 18): the inventory's photograph page.
// Two tabs: the photos in memory (the photograph manager's ring, newest
// first, one 8 x 2 grid) and the album (the album manager's sorted list, 32
// a page in an 8 x 4 grid with page flipping); a preview of the photo under
// the cursor, a detail view, an edit menu with a yes/no question and a sort
// menu. The layout only shows: Menu::StatePhotoList decides and waits
// while IsBusy. Part slot 0 is the caption strip (variant 129).
//
// States: 0 closed, 1 opening, 2 idle, 3 closing, 4/6 page leaving (left
// / right), 5/7 page entering, 8 sort menu opening, 9 open, 10 closing,
// 11 edit menu opening, 12 open, 13 closing, 14 question asked, 15 yes/no
// opening, 16 open, 17 edit menu closing after yes, 18 answered no,
// 19 detail opening, 20 appearing, 21 closing. Operations called in another
// state than they name do nothing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "system/save/album_photo_record.h"
#include "layout/album/album_photo_rules.h"
#include "layout/album/photo_thumbnail.h"
#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

struct PhotoTextureHandle;

class LayoutInventoryPhoto : public LayoutBase {
public:
    static constexpr int32_t kKind = 18;
    static constexpr int32_t kCaptionVariant = 129;
    enum State : int32_t {
        kClosed = 0,
        kOpening = 1,
        kIdle = 2,
        kClosing = 3,
        kPageOutLeft = 4,
        kPageInLeft = 5,
        kPageOutRight = 6,
        kPageInRight = 7,
        kSortOpening = 8,
        kSortOpen = 9,
        kSortClosing = 10,
        kEditOpening = 11,
        kEditOpen = 12,
        kEditClosing = 13,
        kQuestionAsked = 14,
        kYesNoOpening = 15,
        kYesNoOpen = 16,
        kEditClosingAfterYes = 17,
        kAnsweredNo = 18,
        kDetailOpening = 19,
        kDetailAppearing = 20,
        kDetailClosing = 21,
    };
    enum Tab : int32_t { kTabMemory = 0, kTabAlbum = 1 };
    enum PreviewBinding : int32_t { kPreviewNothing = 0, kPreviewToBind = 1, kPreviewBound = 2 };

    explicit LayoutInventoryPhoto(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutInventoryPhoto() override = default;

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // ---- queries ----
    bool IsBusy() const;
    bool IsOpen() const { return m_state != kClosed; }
    bool IsConfirmed() const { return m_confirmChoice == 0; }
    bool IsLoading() const;
    bool AreMemoryThumbnailsIdle() const;
    bool AreAlbumThumbnailsIdle() const;

    // ---- operations ----
    void Open(int32_t column, int32_t row, int32_t tab);
    void Close();
    void SetCursor(int32_t index, int32_t column, int32_t row, int32_t tab);
    void ChangePage(int32_t index, bool movedLeft);
    void RefreshView();
    void ReleaseAlbumThumbnails();
    void ReleaseMemoryThumbnailsFrom(int32_t ringIndex);
    void OpenEditMenu(bool albumTab, int32_t highlightedRow);
    void SetEditCursor(int32_t row);
    void CloseEditMenu();
    void ShowConfirm(int32_t questionId, int32_t initialChoice);
    void OpenSortMenu();
    void SetSortCursor(int32_t key);
    void CloseSortMenu();
    void ShowDetail();
    void CloseDetail();
    void ShowLockIcon();
    void SetCaption(const char16_t* text);
    void ShowPreview(int32_t index);
    void ShowPageInfo();
    void FillDetail(int32_t index);
    void UpdateConfirm();
    static int32_t GetTargetNameTextId(const System::AlbumPhotoRecord& record);

    // ---- inspection ----
    int32_t GetState() const { return m_state; }
    int32_t GetTab() const { return m_tab; }
    int32_t GetCurrentIndex() const { return m_currentIndex; }
    int32_t GetPageNumber() const { return m_pageNumber; }
    int32_t GetPreviewBinding() const { return m_previewBinding; }
    int32_t GetConfirmQuestion() const { return m_confirmQuestion; }
    const PhotoTextureHandle* GetDetailTexture() const { return m_detailTexture; }
    const PhotoTextureHandle* GetPreviewTexture() const { return m_previewTexture; }
    PhotoThumbnail& MemoryThumbnail(int32_t i) { return m_memoryThumbnails[i]; }
    PhotoThumbnail& AlbumThumbnail(int32_t i) { return m_albumThumbnails[i]; }
    LayoutObject& Main() { return m_base; }
    LayoutObject& EditItem(int32_t i) { return m_editItems[i]; }
    LayoutObject& YesNo(int32_t i) { return m_yesNo[i]; }
    LayoutObject& Cursor() { return m_cursor; }
    LayoutObject& AlbumNormal(int32_t i) { return m_albumNormal[i]; }
    LayoutObject& AlbumSelect(int32_t i) { return m_albumSelect[i]; }
    LayoutObject& MemoryNormal(int32_t i) { return m_memoryNormal[i]; }

private:
    static constexpr int32_t kMemoryCells = AlbumPhotoRules::kMemoryCells;
    static constexpr int32_t kAlbumCells = AlbumPhotoRules::kAlbumCells;

    PhotoThumbnail* ThumbnailOf(int32_t tab, int32_t index);
    void ShowAllThumbnails();
    void HideAllThumbnails();
    void StepState();
    void StepPageFlip();
    void StepDetailOpening();
    void BindPreviewTexture();
    void SetYesNoCursor(int32_t choice);
    void ShowSortIndicator();
    void ReleaseContext(PhotoTextureHandle** context);
    void BindCapture(const char* const* panes, const char* const* entries, qmgl::CTexture* texture);
    void PlaceholderCaptures();
    const System::AlbumPhotoRecord* RecordOnTab(int32_t index) const;
    void DateText(const System::AlbumPhotoRecord& record, const char* pane);

    int32_t m_state = kClosed;
    int32_t m_tab = kTabMemory;
    int32_t m_previewBinding = kPreviewNothing;
    int32_t m_currentIndex = 0;
    int32_t m_pageNumber = 1;
    int32_t m_confirmChoice = 1;
    int32_t m_confirmQuestion = -1;
    PhotoTextureHandle* m_detailTexture = nullptr;
    PhotoTextureHandle* m_previewTexture = nullptr;
    LayoutObject m_base;
    LayoutObject m_cursor;
    LayoutObject m_preview;
    LayoutObject m_sortMenu;
    LayoutObject m_editMenu;
    LayoutObject m_editItems[AlbumPhotoRules::kEditItems];
    LayoutObject m_yesNo[2];
    LayoutObject m_detail;
    LayoutObject m_memoryNormal[kMemoryCells];
    LayoutObject m_albumNormal[kAlbumCells];
    LayoutObject m_memorySelect[kMemoryCells];
    LayoutObject m_albumSelect[kAlbumCells];
    LayoutObject m_backdrop;
    LayoutObject m_caption;
    PhotoThumbnail m_memoryThumbnails[kMemoryCells];
    PhotoThumbnail m_albumThumbnails[kAlbumCells];
};

// The layout, or null while kind 18 is not loaded.
LayoutInventoryPhoto* GetInventoryPhoto();

}  // namespace Layout
