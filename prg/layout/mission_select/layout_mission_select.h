// Layout::LayoutMissionSelect (kind 24): the mission select screen. A
// scrolling list of seven visible mission rows with the save's completion
// figures, the detail of the mission under the cursor (title, character,
// texts, picture, best records), the difficulty panel, the loadout panel
// with four visible item rows and the points, and the title, message
// window and caption parts.
//
// Part slots in variant order: 0 the message window (120), 1 the title
// (123), 2 the caption (129), 3 and 4 the scroll bars' frames and thumbs
// (134, 135). States: 0 hidden, 1 opening the list, 2 shown, 3 closing,
// 4 opening the difficulty panel, 5 closing it, 6 opening the loadout
// panel, 7 closing it, 8 reopening after costume select.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/panel/layout_scroll_bar.h"

namespace Layout {

class LayoutMissionSelect : public LayoutBase {
public:
    static constexpr int32_t kKind = 24;
    static constexpr int32_t kRows = 7;
    static constexpr int32_t kRecordRows = 2;
    static constexpr int32_t kItemRows = 4;
    // Start points 0-198.
    static constexpr int32_t kMaxMissions = 199;
    static constexpr int32_t kItemSlots = 27;
    static constexpr int32_t kNoItem = 27;
    // The item window row that stands for the start row.
    static constexpr int32_t kStartRow = 4;
    enum State : int32_t {
        kHidden = 0,
        kOpening = 1,
        kShown = 2,
        kClosing = 3,
        kDetailOpening = 4,
        kDetailClosing = 5,
        kItemsOpening = 6,
        kItemsClosing = 7,
        kReopening = 8,
    };

    explicit LayoutMissionSelect(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutMissionSelect() override = default;

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // ---- the mission list ----
    void Open(int32_t cursor);
    void Reopen();
    void Close();
    void CloseForStart(bool withLoadout);
    void AddMission(int32_t startPoint);
    void ResetMissionList();
    void MoveMissionCursor(int32_t cursor, bool movedUp, bool wrapped);
    // ---- the difficulty panel ----
    void OpenDetail(int32_t panelRow, int32_t difficulty);
    void SetDifficulty(int32_t difficulty, bool toLeft);
    void CloseDetail();
    // ---- the loadout panel ----
    void ResetItemList();
    void AddItemRow(int32_t slot, int32_t freeCount);
    void OpenItems(int32_t cursor);
    void MoveItemCursor(int32_t cursor, bool movedUp, bool wrapped);
    // False (nothing changed) below the free count, above the maximum or
    // past what the points pay.
    bool ChangeItemCount(int32_t count, bool toLeft);
    void SelectStartRow();
    void CloseItems();
    bool IsBusy() const { return m_state != kHidden && m_state != kShown; }
    // Sum over the rows of (chosen - free) x the unit price.
    int32_t GetPurchaseTotal() const;

    int32_t GetState() const { return m_state; }
    int32_t GetMissionCount() const { return m_missionCount; }
    int32_t GetMission(int32_t index) const;
    int32_t GetListCursor() const { return m_listCursor; }
    int32_t GetWindowRow() const { return m_windowRow; }
    int32_t GetDifficulty() const { return m_difficulty; }
    int32_t GetItemRowCount() const { return m_itemCount; }
    int32_t GetItemCursor() const { return m_itemCursor; }
    int32_t GetItemWindowRow() const { return m_itemWindowRow; }
    int32_t GetChosenCount(int32_t slot) const;
    LayoutObject& Main() { return m_main; }
    LayoutObject& MissionRow(int32_t row) { return m_rowBase[row]; }
    LayoutObject& MissionName(int32_t row) { return m_rowName[row]; }
    LayoutObject& MissionCursor(int32_t row) { return m_rowCursor[row]; }
    LayoutObject& RecordRow(int32_t row) { return m_records[row]; }
    LayoutObject& ItemRow(int32_t row) { return m_itemRows[row]; }
    LayoutObject& ItemCursor(int32_t row) { return m_itemCursors[row]; }
    LayoutObject& Window() { return m_window; }
    LayoutObject& Caption() { return m_caption; }
    LayoutObject& Title() { return m_title; }

private:
    // layout_mission_select.cpp
    void RefreshMissionRows();
    void FillMissionRow(int32_t row, int32_t startPoint);
    void RefreshDetail();
    void FillRecordRow(int32_t row, int32_t startPoint, bool unlocked);
    void ShowMissionCursors();
    void SetCaption(bool withMissionStart);
    void PlayOut(const char* mainAnimation);
    int32_t CursorStartPoint() const;
    // layout_mission_select_items.cpp
    void RefreshItemRows();
    void FillItemRow(int32_t row, int32_t slot, bool selected);
    void RefreshPoints();
    void ShowItemCursors();
    void SetItemHelp();
    int32_t CursorItemSlot() const;

    int32_t m_state = kHidden;
    int32_t m_missionCount = 0;
    int32_t m_missions[kMaxMissions] = {};
    int32_t m_listCursor = 0;
    int32_t m_windowRow = -1;
    int32_t m_difficulty = 0;
    int32_t m_panelRow = 0;
    int32_t m_itemCount = 0;
    int32_t m_items[kItemSlots] = {};
    int32_t m_chosen[kItemSlots] = {};
    int32_t m_free[kItemSlots] = {};
    int32_t m_itemCursor = 0;
    int32_t m_itemWindowRow = -1;
    LayoutObject m_main;
    LayoutObject m_difficultyText;
    LayoutObject m_rowBase[kRows];
    LayoutObject m_rowCursor[kRows];
    LayoutObject m_rowName[kRows];
    LayoutObject m_records[kRecordRows];
    LayoutObject m_quickStart;
    LayoutObject m_title;
    LayoutObject m_window;
    LayoutObject m_caption;
    CommonScrollBar m_listBar;
    CommonScrollBar m_secondBar;
    CommonScrollBar m_loadoutBar;
    LayoutObject m_itemRows[kItemRows];
    LayoutObject m_itemCursors[kItemRows + 1];
};

// The layout, or null while kind 24 is not loaded.
LayoutMissionSelect* GetMissionSelect();

}  // namespace Layout
