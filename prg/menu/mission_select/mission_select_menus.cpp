#include "menu/mission_select/mission_select_menus.h"

#include "game/story/start_point.h"
#include "game/story/story_manager.h"
#include "item/inventory/item_state.h"
#include "layout/common/layout_common_window.h"
#include "layout/screen_data/mission_data_manager.h"
#include "layout/mission_select/mission_select_texts.h"
#include "menu/menu_cursor_memory.h"
#include "menu/menu_ids.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"
#include "layout/mission_select/costume_catalogue.h"
#include "menu/mission_select/costume_work_record.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Menu {
namespace {

constexpr int32_t kMissionCapacity = 199;
constexpr int32_t kStartPointCount = 199;
constexpr int32_t kSkippedStartPoint = 19;
constexpr int32_t kFirstSkippedRange = 26;
constexpr int32_t kLastSkippedRange = 31;
constexpr int32_t kUnlockableStartPoint = 32;
constexpr int32_t kFirstExtraStartPoint = 32;
constexpr int32_t kProgressDifficulties = 3;
constexpr int32_t kEndOfList = -1;
// The costume shortcut (a page's extra command).
constexpr int32_t kActionCostume = 13;
// The difficulty panel: 1 is the default, 2 needs its unlock bit.
constexpr int32_t kDifficultyCapacity = 3;
constexpr int32_t kDefaultDifficulty = 1;
constexpr int32_t kHardDifficulty = 2;
// The loadout's start row holds this single value.
constexpr int32_t kStartRowValue = 0;
// Item 26 is left out of the loadout while the player holds it.
constexpr int32_t kKeptItemSlot = 26;
// The preview turns by this many degrees a frame within (-180, 180).
constexpr float kAngleStep = 5.0f;
constexpr float kHalfTurn = 180.0f;
constexpr float kFullTurn = 360.0f;
constexpr float kStartAngle = 15.0f;
constexpr int32_t kRightStick = 1;

int32_t g_rememberedMission = MenuMissionSelectTop::kNoRemembered;

bool IsProgressEntryFlagged(int32_t entry)
{
    const Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    if (story == nullptr)
        return false;
    for (int32_t d = 0; d < kProgressDifficulties; ++d) {
        const Game::Story::ProgressRecord* record = story->GetProgressRecord(entry, d);
        if (record != nullptr && record->cleared != 0)
            return true;
    }
    return false;
}

const int32_t* ProgressEntries(int32_t startPoint)
{
    const Layout::MissionRecord* record = Layout::FindStartPointMission(startPoint);
    return record != nullptr ? record->requiredMissions : nullptr;
}

bool IsCostumeShortcut(int32_t startPoint)
{
    return startPoint < kFirstExtraStartPoint && GetMenuServices()->IsActionPressed(kActionCostume);
}

bool IsRightStickHeld(int32_t direction)
{
    return System::Input::IsStickDirectionHeld(System::Input::GetPad(0), kRightStick, direction, false);
}

bool IsRightStickPressed(int32_t direction)
{
    return System::Input::IsStickDirectionTriggered(System::Input::GetPad(0), kRightStick, direction, false);
}

}  // namespace

bool IsListedStartPoint(int32_t startPoint)
{
    return startPoint >= Layout::MissionDataManager::GetFirstMissionId() &&
           startPoint <= Layout::MissionDataManager::GetLastMissionId() && startPoint != kSkippedStartPoint &&
           (startPoint < kFirstSkippedRange || startPoint > kLastSkippedRange);
}

bool IsMissionUnlocked(int32_t startPoint)
{
    if (startPoint == kUnlockableStartPoint && Layout::IsMissionUnlockBitSet(Layout::kUnlockStartPoint32))
        return true;
    const int32_t* entries = ProgressEntries(startPoint);
    for (; entries != nullptr && *entries != kEndOfList; ++entries)
        if (!IsProgressEntryFlagged(*entries))
            return false;
    return true;
}

// ---- the mission list ----

MenuMissionSelectTop::MenuMissionSelectTop() : MenuBase(kMenuMissionSelectTop) {}

void MenuMissionSelectTop::Setup(HandlerMissionSelectTop* handler)
{
    m_handler = handler;
    Reset();
}

void MenuMissionSelectTop::BuildItems()
{
    CreateInsides(kInsidesAreColumns, 1, false);
    InitInside(0, kInsidePlain, kMissionCapacity, 0, true);
    for (int32_t s = 0; s < kStartPointCount; ++s) {
        if (!IsListedStartPoint(s) || !IsMissionUnlocked(s))
            continue;
        AddItem(0, s);
        if (m_handler != nullptr)
            m_handler->OnAddMission(s);
    }
    if (g_rememberedMission != kNoRemembered) {
        SetCursorMemoryFirst(GetMenuId(), 0);
        SetCursorMemorySecond(GetMenuId(), g_rememberedMission);
        g_rememberedMission = kNoRemembered;
    }
}

void MenuMissionSelectTop::ProcessInput()
{
    if (!Layout::IsCommonWindowOpen())
        UpdateInput();
}

void MenuMissionSelectTop::OnCursorEvent()
{
    if (m_handler == nullptr || Layout::IsCommonWindowOpen())
        return;
    if (IsChanged()) {
        m_handler->OnMissionCursorMoved(GetCursorY(), IsMovedUp(), IsWrappedY());
    } else if (IsDecided()) {
        m_handler->OnMissionDecided(GetSelectedValue(0));
    } else if (IsCancelled()) {
        SetLocked(true);
        m_handler->OnCancel();
    } else if (IsCostumeShortcut(GetSelectedValue(0))) {
        SetLocked(false);
        m_handler->OnOpenCostumeSelect();
    }
}

void MenuMissionSelectTop::RememberMission(int32_t startPoint)
{
    g_rememberedMission = startPoint;
}

void MenuMissionSelectTop::RememberMissionOfProgressEntry(int32_t entry)
{
    for (int32_t s = 0; s < kStartPointCount; ++s) {
        if (!IsListedStartPoint(s))
            continue;
        for (const int32_t* entries = ProgressEntries(s); entries != nullptr && *entries != kEndOfList; ++entries)
            if (*entries == entry) {
                g_rememberedMission = s;
                return;
            }
    }
    g_rememberedMission = Layout::MissionDataManager::GetFirstMissionId();
}

int32_t MenuMissionSelectTop::GetRememberedMission()
{
    return g_rememberedMission;
}

// ---- the difficulty panel ----

MenuMissionDetail::MenuMissionDetail() : MenuBase(kMenuMissionDetail) {}

void MenuMissionDetail::Setup(HandlerMissionSelectTop* handler, int32_t startPoint)
{
    m_handler = handler;
    m_startPoint = startPoint;
    Reset();
}

void MenuMissionDetail::BuildItems()
{
    CreateInsides(kInsidesAreRows, 1, false);
    InitInside(0, kInsideRemembers, kDifficultyCapacity, kDefaultDifficulty, true);
    if (Layout::GetStartPointKind(m_startPoint) == Layout::kQuickStartKind) {
        AddItem(0, kDefaultDifficulty);
        return;
    }
    AddItem(0, 0);
    AddItem(0, kDefaultDifficulty);
    if (Layout::IsMissionUnlockBitSet(Layout::kUnlockHardDifficulty))
        AddItem(0, kHardDifficulty);
}

void MenuMissionDetail::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    if (IsChanged()) {
        m_handler->OnDifficultyChanged(GetSelectedValue(0), IsMovedLeft());
    } else if (IsDecided()) {
        if (Layout::GetStartPointKind(m_startPoint) == Layout::kQuickStartKind)
            m_handler->OnStartMission(kDefaultDifficulty);
        else
            m_handler->OnOpenItems();
    } else if (IsCancelled()) {
        m_handler->OnCancel();
    } else if (IsCostumeShortcut(m_startPoint)) {
        m_handler->OnOpenCostumeSelect();
    }
}

// ---- the loadout ----

MenuMissionItem::MenuMissionItem() : MenuBase(kMenuMissionItem) {}

void MenuMissionItem::Setup(HandlerMissionSelectTop* handler, int32_t startPoint, int32_t difficulty)
{
    m_handler = handler;
    m_startPoint = startPoint;
    m_difficulty = difficulty;
    Reset();
}

void MenuMissionItem::BuildItems()
{
    const Layout::MissionRecord* record = Layout::FindStartPointMission(m_startPoint);
    const Item::ItemState& items = *Item::ItemState::GetInstance();
    const int32_t d = Layout::LoadoutDifficulty(m_difficulty);
    int32_t rows = 0;
    const int32_t entries = record != nullptr && record->items != nullptr ? record->itemCount : 0;
    for (int32_t i = 0; i < entries; ++i)
        if (!(record->items[i].item == kKeptItemSlot && items.GetItemCount(kKeptItemSlot) > 0))
            ++rows;
    CreateInsides(kInsidesAreRows, rows + 1, true);
    int32_t row = 0;
    for (int32_t i = 0; i < entries; ++i) {
        const Layout::MissionItem& entry = record->items[i];
        if (entry.item == kKeptItemSlot && items.GetItemCount(kKeptItemSlot) > 0)
            continue;
        const int32_t freeCount = d >= 0 && d < kDifficultyCapacity ? entry.counts[d] : 0;
        const int32_t maximum = items.GetItemMaxCount(entry.item);
        InitInside(row, kInsideRemembers, maximum + 1, freeCount, false);
        for (int32_t value = 0; value <= maximum; ++value)
            AddItem(row, value);
        if (m_handler != nullptr)
            m_handler->OnAddItem(entry.item, freeCount);
        ++row;
    }
    InitInside(row, kInsideRemembers, 1, kStartRowValue, false);
    AddItem(row, kStartRowValue);
    SetCursorMemoryFirst(GetMenuId(), rows > 0 ? GetSelectedValue(0) : kStartRowValue);
    SetCursorMemorySecond(GetMenuId(), 0);
}

void MenuMissionItem::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    const int32_t startRow = GetItemRowCount();
    if (IsChanged()) {
        if (IsMovedUp() || IsMovedDown()) {
            if (GetCursorY() == startRow)
                m_handler->OnStartRowSelected(false);
            else
                m_handler->OnItemCursorMoved(GetCursorY(), IsMovedUp(), IsWrappedY());
        } else if (IsMovedLeft() || IsMovedRight()) {
            const int32_t column = GetCursorX();
            const bool left = IsMovedLeft();
            if (!m_handler->OnItemCountChanged(column, left ? column + 1 : column - 1, left)) {
                // Refused: the cursor goes back to the old count without a
                // change of its own.
                SetCursorColumn(left ? column + 1 : column - 1, 0, false, true);
                SetChanged(false);
            }
        }
    }
    if (IsDecided()) {
        if (GetCursorY() != startRow) {
            SetLocked(false);
            SetChanged(true);
            SetCursor(0, startRow, 0, false, true);
            m_handler->OnStartRowSelected(true);
        } else {
            m_handler->OnStartMission(m_difficulty);
        }
    } else if (IsCancelled()) {
        m_handler->OnCancel();
    }
}

// ---- the costume list ----

MenuCostumeSelect::MenuCostumeSelect() : MenuBase(kMenuCostumeSelect) {}

void MenuCostumeSelect::Setup(HandlerMissionSelectTop* handler)
{
    m_handler = handler;
    SetCursorColumn(0, 0, false, true);
    ClearCursorMemory(GetMenuId());
    Reset();
    m_lastColumn = 0;
    m_angle = kStartAngle;
    m_zoom = false;
}

void MenuCostumeSelect::BuildItems()
{
    CreateInsides(kInsidesAreColumns, kColumns, true);
    for (int32_t c = 0; c < kColumns; ++c) {
        const int32_t count = CostumeCatalogue::GetEntryCount(c);
        InitInside(c, kInsideRemembers, count, 0, true);
        for (int32_t e = 0; e < count; ++e)
            AddItem(c, e);
    }
}

void MenuCostumeSelect::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    if (IsRightStickHeld(System::Input::kStickLeft)) {
        m_angle -= kAngleStep;
        if (m_angle <= -kHalfTurn)
            m_angle += kFullTurn;
        m_handler->OnPreviewViewChanged(m_angle, m_zoom ? 1 : 0);
    } else if (IsRightStickHeld(System::Input::kStickRight)) {
        m_angle += kAngleStep;
        if (m_angle >= kHalfTurn)
            m_angle -= kFullTurn;
        m_handler->OnPreviewViewChanged(m_angle, m_zoom ? 1 : 0);
    }
    if (IsRightStickPressed(System::Input::kStickUp)) {
        m_zoom = true;
        m_handler->OnPreviewViewChanged(m_angle, 1);
    } else if (IsRightStickPressed(System::Input::kStickDown)) {
        m_zoom = false;
        m_handler->OnPreviewViewChanged(m_angle, 0);
    }
    if (IsChanged()) {
        const int32_t column = GetCursorX();
        if (column == m_lastColumn) {
            m_handler->OnCostumeCursorMoved(column, GetCursorY());
        } else {
            SelectValue(column, 0);
            m_handler->OnCostumeCharacterChanged(column, 0);
        }
        m_lastColumn = column;
    }
    if (IsDecided()) {
        SetLocked(false);
        m_handler->OnCostumeEntryDecided(GetCursorX(), GetCursorY(), false);
    } else if (IsCancelled()) {
        SetLocked(false);
        if (m_record != nullptr && m_record->HasChanges())
            m_handler->OnCostumeLeaveAsked();
        else
            m_handler->OnCancel();
    }
}

}  // namespace Menu
