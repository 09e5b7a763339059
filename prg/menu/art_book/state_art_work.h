// Menu::StateDigitalArtBookArtWork (state 21): the art book's pages of one
// book. A category opens on its chapter top (its cover); next opens the
// page view, whose grid of up to eight entries (4 columns x 2 rows) a
// decide enlarges in the zoom, with the entry's music in place of the
// sound track's. Page turns run across the categories through their
// chapter tops, each only once the catalogue has the neighbouring page's
// textures. Cancel goes back to the top, action 13 to the sound track.
//
// Steps: 1 wait for layouts, 2 open, 3 running (chapter top, page view or
// zoom, with their sub-steps), 4 closing, 5 to the sound track, 6 back.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/art_book/digital_art_book_manager.h"
#include "menu/menu_base.h"
#include "menu/menu_state_base.h"

namespace Layout {
class DABCaptionLayout;
class DABChapterTopLayout;
class DABArtWorkBaseLayout;
class DABArtWorkImageLayout;
class DABArtWorkCharacterLayout;
class DABArtWorkZoomLayout;
class DABArtWorkCaptionLayout;
class DABSoundTrackBaseLayout;
}  // namespace Layout

namespace Menu {

class HandlerDigitalArtBookArtWork {
public:
    virtual void OnArtWorkDecided(int32_t item) = 0;
    virtual void OnArtWorkCancel() = 0;
    virtual void OpenPageView(int32_t mode) = 0;
    virtual void OnPrevious() = 0;
    virtual void OnNext() = 0;
    virtual void OnArtWorkCursorMoved(int32_t item) = 0;
    virtual void OnArtWorkSoundTrack() = 0;

protected:
    ~HandlerDigitalArtBookArtWork() = default;
};

// The page-turn and sound-track actions both art work menus read.
void RaiseArtWorkPageActions(HandlerDigitalArtBookArtWork& handler);

class MenuDigitalArtBookArtWork final : public MenuBase {
public:
    static constexpr int32_t kColumns = 4;
    static constexpr int32_t kRows = 2;
    static constexpr int32_t kNoItem = -1;

    MenuDigitalArtBookArtWork();
    // Forgets the cursor and builds the grid of the page's entries.
    void Setup(HandlerDigitalArtBookArtWork* handler, int32_t category, int32_t page);
    void Clear() override;
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

    // The item under the cursor (kNoItem on an empty page).
    int32_t GetCursorItem() const { return GetInsideItem(GetCursorY(), GetCursorX()); }
    // The page's entry of an item, or null.
    const Layout::DigitalArtBookEntry* GetEntry(int32_t item) const;
    int32_t GetItemCount() const { return static_cast<int32_t>(m_entries.size()); }

private:
    HandlerDigitalArtBookArtWork* m_handler = nullptr;
    int32_t m_category = 0;
    int32_t m_page = 1;
    int32_t m_lastColumn = 0;
    int32_t m_lastRow = 0;
    // The page's entries in item order.
    Layout::ArtBookEntryList m_entries;
};

class MenuDigitalArtBookChapterTop final : public MenuBase {
public:
    MenuDigitalArtBookChapterTop();
    void Setup(HandlerDigitalArtBookArtWork* handler);
    void BuildItems() override {}
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

private:
    HandlerDigitalArtBookArtWork* m_handler = nullptr;
};

class StateDigitalArtBookArtWork final : public MenuStateBase, public HandlerDigitalArtBookArtWork {
public:
    enum Step : int32_t {
        kNone = 0,
        kWaitLayouts = 1,
        kOpen = 2,
        kRunning = 3,
        kClosing = 4,
        kToSoundTrack = 5,
        kBack = 6,
    };
    enum ViewMode : int32_t { kChapterTop = 0, kPageView = 1, kZoom = 2 };

    StateDigitalArtBookArtWork();
    ~StateDigitalArtBookArtWork() override;

    void Enter() override;
    void Exit() override;
    void Resume() override;
    void OnEntered() override {}
    void Update() override;

    int32_t GetStep() const { return m_step; }
    int32_t GetViewMode() const { return m_viewMode; }
    int32_t GetPage() const { return m_page; }
    int32_t GetCategory() const { return m_category; }
    MenuDigitalArtBookArtWork& GetArtWorkMenu() { return m_artWork; }

    void OnArtWorkDecided(int32_t item) override;
    void OnArtWorkCancel() override;
    void OpenPageView(int32_t mode) override;
    void OnPrevious() override;
    void OnNext() override;
    void OnArtWorkCursorMoved(int32_t item) override;
    void OnArtWorkSoundTrack() override;

private:
    void TakeLayouts();
    void ForgetLayouts();
    void UpdateViews();
    void UpdateChapterTop();
    void UpdatePageView();
    void OpenPage();
    void ClosePageView();
    void CloseOldPage(int32_t page);
    void CloseZoom();
    void OpenZoom(int32_t item);
    void FollowZoom(int32_t item);
    // The entry's music replaces the sound track's; none gives it back.
    void ChangeZoomMusic(const Layout::DigitalArtBookEntry& entry);
    void StopImageMusic();
    void SetZoomLeftArrow(int32_t item);
    void SetCaptionText();
    bool IsLastPage() const;
    bool IsLastPageOfLastCategory() const;

    bool m_applyRequest = false;
    bool m_goToSoundTrack = false;
    bool m_noZoomMusic = true;
    int32_t m_step = kNone;
    int32_t m_viewMode = kChapterTop;
    int32_t m_pageStep = 0;
    int32_t m_chapterTopStep = 0;
    int32_t m_previousPage = 1;
    int32_t m_page = 1;
    int32_t m_category = 0;
    int32_t m_previousCategory = 0;
    int32_t m_chapter = 0;
    MenuDigitalArtBookArtWork m_artWork;
    MenuDigitalArtBookChapterTop m_chapterTopMenu;
    Layout::DABChapterTopLayout* m_chapterTop = nullptr;
    Layout::DABArtWorkBaseLayout* m_base = nullptr;
    Layout::DABArtWorkImageLayout* m_image = nullptr;
    Layout::DABArtWorkCharacterLayout* m_character = nullptr;
    Layout::DABArtWorkZoomLayout* m_zoom = nullptr;
    Layout::DABCaptionLayout* m_caption = nullptr;
    Layout::DABArtWorkCaptionLayout* m_imageCaption = nullptr;
    Layout::DABSoundTrackBaseLayout* m_soundTrack = nullptr;
};

}  // namespace Menu
