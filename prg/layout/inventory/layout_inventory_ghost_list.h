// Layout::LayoutInventoryGhostList (kind 19): the inventory's ghost list.
// Three tabs of registered ghosts (tab t shows category t + 1), seven
// visible rows, an information panel for the selected ghost (name, place,
// room, best score, a four-line information text that scrolls, and the
// ghost's photograph, a layout kind of its own loaded on demand) and the
// tab's completion and total score. Part slots in variant order: 0 scroll
// frame (134), 1 scroll thumb (135), 2 and 3 drawn only (129, 123).
//
// States: 0 closed, 1 opening (also after the info view), 2 idle,
// 3 closing. Photo states: 0 none, 1 load requested, 2 shown, 3 waiting
// for the manager to stop loading.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/panel/layout_scroll_bar.h"

namespace Layout {

class LayoutInventoryGhostList : public LayoutBase {
public:
    static constexpr int32_t kKind = 19;
    static constexpr int32_t kTabCount = 3;
    static constexpr int32_t kTabCapacity = 256;
    static constexpr int32_t kRows = 7;
    static constexpr int32_t kInfoCapacity = 256;
    enum State : int32_t { kClosed = 0, kOpening = 1, kIdle = 2, kClosing = 3 };
    enum PhotoState : int32_t { kPhotoNone = 0, kPhotoLoading = 1, kPhotoShown = 2, kPhotoWaiting = 3 };

    explicit LayoutInventoryGhostList(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutInventoryGhostList() override = default;

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    void AddTab0Entry(int32_t entry) { AddEntry(0, entry); }
    void AddTab1Entry(int32_t entry) { AddEntry(1, entry); }
    void AddTab2Entry(int32_t entry) { AddEntry(2, entry); }
    void Open(int32_t tab, int32_t selected);
    void SelectTab(int32_t tab, int32_t selected);
    void MoveCursor(int32_t selected, bool movedUp, bool wrapped);
    void EnterInfoView();
    void LeaveInfoView();
    bool ScrollInfoDown();
    bool ScrollInfoUp();
    void Close();
    // The entry at the current tab's selected index; -1 for an empty tab.
    int32_t GetSelectedGhost() const;
    // In the message manager's work buffer.
    const char16_t* BuildCaption() const;
    bool IsBusy() const { return m_state != kClosed && m_state != kIdle; }

    int32_t GetState() const { return m_state; }
    int32_t GetCurrentTab() const { return m_tab; }
    int32_t GetCount(int32_t tab) const { return m_counts[tab]; }
    int32_t GetCursorRow(int32_t tab) const { return m_cursorRows[tab]; }
    int32_t GetPhotoState() const { return m_photoState; }
    int32_t GetPhotoKind() const { return m_photoKind; }
    int32_t GetInfoLineCount() const { return m_infoLines; }
    int32_t GetFirstInfoLine() const { return m_firstInfoLine; }
    bool IsInfoView() const { return m_infoView; }
    const char16_t* GetInfoText() const { return m_info; }
    LayoutObject& Row(int32_t i) { return m_rows[i]; }
    LayoutObject& ListHandle() { return m_list; }

private:
    void AddEntry(int32_t tab, int32_t entry);
    void RefreshList();
    void FillRow(int32_t row, int32_t entry, bool highlighted);
    void FillInfo(int32_t entry);
    void CopyInfo(int32_t entry);
    void UpdatePhoto();
    void HighlightRows();
    void ReleasePhoto(int32_t kind);
    bool ScrollInfo(int32_t step);
    int32_t VisibleRows() const;
    // The tab's selected entry number, -1 when empty.
    int32_t EntryAt(int32_t tab, int32_t index) const;

    char16_t m_info[kInfoCapacity] = {};
    int32_t m_state = kClosed;
    int32_t m_tab = 0;
    int32_t m_photoState = kPhotoNone;
    int32_t m_photoKind = -1;
    int32_t m_lists[kTabCount][kTabCapacity] = {};
    int32_t m_counts[kTabCount] = {};
    int32_t m_selected[kTabCount] = {};
    int32_t m_cursorRows[kTabCount] = {-1, -1, -1};
    int32_t m_infoLines = 0;
    int32_t m_firstInfoLine = 0;
    int32_t m_infoBarRow = -1;
    LayoutObject m_list;
    LayoutObject m_header;
    LayoutObject m_complete;
    LayoutObject m_infoLine;
    LayoutObject m_photoPreview;
    LayoutObject m_ghostInfo;
    LayoutObject m_hamon;
    LayoutObject m_rows[kRows];
    LayoutObject m_arrow;
    LayoutObject m_tabs[kTabCount];
    CommonScrollBar m_listBar;
    CommonScrollBar m_infoBar;
    bool m_infoView = false;
    bool m_photoBindPending = false;
};

// The layout, or null while kind 19 is not loaded.
LayoutInventoryGhostList* GetInventoryGhostList();

}  // namespace Layout
