// The list models of mission select and the handler through which they
// report to their state: the mission list (one column of unlocked start
// points), the difficulty panel (one row), the loadout (one row per item of
// the mission plus the start row) and the costume list (one column per
// player character 0-2, one value per catalogue entry).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_base.h"

namespace Menu {

struct CostumeWorkRecord;

class HandlerMissionSelectTop {
public:
    virtual void OnMissionCursorMoved(int32_t row, bool movedUp, bool wrapped) = 0;
    virtual void OnAddMission(int32_t startPoint) = 0;
    virtual void OnMissionDecided(int32_t startPoint) = 0;
    virtual void OnDifficultyChanged(int32_t difficulty, bool movedLeft) = 0;
    virtual void OnStartMission(int32_t difficulty) = 0;
    virtual void OnOpenItems() = 0;
    virtual void OnAddItem(int32_t slot, int32_t freeCount) = 0;
    virtual void OnItemCursorMoved(int32_t row, bool movedUp, bool wrapped) = 0;
    virtual void OnStartRowSelected(bool byDecide) = 0;
    // False when the layout refused the count.
    virtual bool OnItemCountChanged(int32_t newCount, int32_t oldCount, bool movedLeft) = 0;
    virtual void OnOpenCostumeSelect() = 0;
    virtual void OnCancel() = 0;
    virtual void OnCostumeLeaveAsked() = 0;
    virtual void OnCostumeCursorMoved(int32_t character, int32_t entry) = 0;
    virtual void OnCostumeEntryDecided(int32_t character, int32_t entry, bool silent) = 0;
    virtual void OnCostumeCharacterChanged(int32_t character, int32_t entry) = 0;
    virtual void OnPreviewViewChanged(float angle, int32_t zoom) = 0;

protected:
    ~HandlerMissionSelectTop() = default;
};

// Start points that belong to missions: 9-35 without 19 and 26-31.
bool IsListedStartPoint(int32_t startPoint);
// Every id of the mission's progress entry list has a flagged record (an
// empty list unlocks); start point 32 also with unlock bit 0x400000.
bool IsMissionUnlocked(int32_t startPoint);

class MenuMissionSelectTop final : public MenuBase {
public:
    // No start point remembered.
    static constexpr int32_t kNoRemembered = 199;

    MenuMissionSelectTop();
    void Setup(HandlerMissionSelectTop* handler);
    void BuildItems() override;
    void ProcessInput() override;
    void OnCursorEvent() override;

    static void RememberMission(int32_t startPoint);
    // The first listed start point whose mission waits for the entry; 9
    // when none does.
    static void RememberMissionOfProgressEntry(int32_t entry);
    static int32_t GetRememberedMission();

private:
    HandlerMissionSelectTop* m_handler = nullptr;
};

class MenuMissionDetail final : public MenuBase {
public:
    MenuMissionDetail();
    void Setup(HandlerMissionSelectTop* handler, int32_t startPoint);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;
    int32_t GetStartPoint() const { return m_startPoint; }

private:
    HandlerMissionSelectTop* m_handler = nullptr;
    int32_t m_startPoint = -1;
};

class MenuMissionItem final : public MenuBase {
public:
    MenuMissionItem();
    void Setup(HandlerMissionSelectTop* handler, int32_t startPoint, int32_t difficulty);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;
    // Rows of loadout items (the start row follows them).
    int32_t GetItemRowCount() const { return GetInsideTotal() > 0 ? GetInsideTotal() - 1 : 0; }

private:
    HandlerMissionSelectTop* m_handler = nullptr;
    int32_t m_startPoint = -1;
    int32_t m_difficulty = 1;
};

class MenuCostumeSelect final : public MenuBase {
public:
    static constexpr int32_t kColumns = 3;

    MenuCostumeSelect();
    void Setup(HandlerMissionSelectTop* handler);
    void SetWorkRecord(const CostumeWorkRecord* record) { m_record = record; }
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;
    float GetViewAngle() const { return m_angle; }
    bool IsZoomed() const { return m_zoom; }

private:
    HandlerMissionSelectTop* m_handler = nullptr;
    const CostumeWorkRecord* m_record = nullptr;
    int32_t m_lastColumn = 0;
    float m_angle = 0.0f;
    bool m_zoom = false;
};

}  // namespace Menu
