// Layout::LayoutInventoryItem (kind 16): the inventory's item page. Five
// tabs (0 item slots, 1 yosuga keepsakes, 2 other collection entries,
// 3 movies, 4 memos; in survey-camera mode only tabs 2 and 4), seven
// visible rows with counts and "New" marks, and a preview frame showing
// the selected entry's picture, a layout kind of its own loaded on demand.
// The message window, caption and title plate around it belong to the top
// page. Part slots in variant order: 0 drawn only (129), 1 the tab bar
// (133), 2 and 3 the scroll bar's frame and thumb (134, 135).
//
// States: 0 closed, 1 opening, 2 idle, 3 closing. Preview states: 0 none,
// 1 load requested, 2 shown, 3 waiting for the manager to stop loading.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/panel/layout_scroll_bar.h"

namespace Layout {

class LayoutInventoryItem : public LayoutBase {
public:
    static constexpr int32_t kKind = 16;
    static constexpr int32_t kTabCount = 5;
    static constexpr int32_t kRows = 7;
    // The longest tab (the collection's).
    static constexpr int32_t kMaxTabEntries = 310;
    enum State : int32_t { kClosed = 0, kOpening = 1, kIdle = 2, kClosing = 3 };
    enum PreviewState : int32_t { kPreviewNone = 0, kPreviewLoading = 1, kPreviewShown = 2, kPreviewWaiting = 3 };
    enum Tab : int32_t { kTabItems = 0, kTabYosuga = 1, kTabCollection = 2, kTabMovies = 3, kTabMemos = 4 };

    explicit LayoutInventoryItem(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutInventoryItem() override = default;

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    void AddItemEntry(int32_t entry) { AddEntry(kTabItems, entry); }
    void AddYosugaEntry(int32_t entry) { AddEntry(kTabYosuga, entry); }
    void AddCollectionEntry(int32_t entry) { AddEntry(kTabCollection, entry); }
    void AddMovieEntry(int32_t entry) { AddEntry(kTabMovies, entry); }
    void AddMemoEntry(int32_t entry) { AddEntry(kTabMemos, entry); }
    void ClearTabs();
    void SetSurveyMode(bool on) { m_surveyMode = on; }
    void Open(int32_t tabArgument, int32_t selected);
    void SelectTab(int32_t tabArgument, int32_t selected);
    void MoveCursor(int32_t selected, bool movedUp, bool wrapped);
    void SetSelectedIndex(int32_t index);
    void Close();
    bool IsBusy() const { return m_state != kClosed && m_state != kIdle; }
    // The selected entry's text for the message window; 0 for an empty tab.
    int32_t GetSelectedMessageId() const;
    // In the message manager's work buffer.
    const char16_t* BuildCaption() const;

    int32_t GetState() const { return m_state; }
    int32_t GetCurrentTab() const { return m_tab; }
    int32_t GetCount(int32_t tab) const { return m_counts[tab]; }
    int32_t GetCursorRow(int32_t tab) const { return m_cursorRows[tab]; }
    int32_t GetPreviewState() const { return m_previewState; }
    int32_t GetPreviewKind() const { return m_previewKind; }
    // The entry at the current tab's selected index; -1 for an empty tab.
    int32_t GetSelectedEntry() const;
    LayoutObject& Main() { return m_main; }
    LayoutObject& RowColour(int32_t row) { return m_rowColour[row]; }
    LayoutObject& TabHandle(int32_t tab) { return m_tabs[tab]; }

private:
    void AddEntry(int32_t tab, int32_t entry);
    int32_t TabOf(int32_t argument) const;
    bool IsTabShown(int32_t tab) const;
    bool HasUnseen(int32_t tab) const;
    bool IsDecidable() const;
    void ShowTabs();
    void HighlightTabs();
    void RefreshList();
    void FillRow(int32_t row, int32_t entry);
    void Highlight();
    void UpdatePreview();
    void BindPreview(int32_t kind, const char* const* panes, int32_t count);
    void ReleasePreview(int32_t kind);
    int32_t VisibleRows() const;

    int32_t m_state = kClosed;
    int32_t m_tab = kTabItems;
    int32_t m_previewState = kPreviewNone;
    int32_t m_previewKind = -1;
    bool m_surveyMode = false;
    int32_t m_lists[kTabCount][kMaxTabEntries] = {};
    int32_t m_counts[kTabCount] = {};
    int32_t m_selected[kTabCount] = {};
    int32_t m_cursorRows[kTabCount] = {-1, -1, -1, -1, -1};
    LayoutObject m_main;
    LayoutObject m_rows[kRows];
    LayoutObject m_rowColour[kRows];
    LayoutObject m_rowCursor[kRows];
    LayoutObject m_rowNew[kRows];
    LayoutObject m_tabBar;
    LayoutObject m_tabBarArrow;
    LayoutObject m_tabs[kTabCount];
    LayoutObject m_tabCursor[kTabCount];
    LayoutObject m_tabNew[kTabCount];
    CommonScrollBar m_scrollBar;
};

// The layout, or null while kind 16 is not loaded.
LayoutInventoryItem* GetInventoryItem();

}  // namespace Layout
