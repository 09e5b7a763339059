// The camera page's cursors inside the lists, entering and leaving them,
// the equip and level-up animations, the per-frame step and the help line.
#include <algorithm>

#include "layout/services/finder_customize_view.h"
#include "layout/inventory/layout_inventory_camera.h"
#include "layout/inventory/list_window.h"
#include "layout/layout_manager.h"

namespace Layout {
namespace {

using Tables = InventoryCameraTables;

constexpr float kCursorSpeed = 1.0f;
constexpr float kCursorAnimationEnd = 1.0f;
constexpr float kCursorGridPitch = 114.0f;
constexpr int32_t kCursorNoHelp = 0;
constexpr int32_t kCursorCamera2Mission = 1;

void Highlight(LayoutObject* row, const char* selectedPane, const char* normalPane, bool selected)
{
    row->SetPaneVisible(selectedPane, selected);
    row->SetPaneVisible(normalPane, !selected);
}

}  // namespace

int32_t LayoutInventoryCamera::LensListPartAt(int32_t column, int32_t row) const
{
    int32_t groupRow = -1;
    int32_t lastGroup = -1;
    int32_t inGroup = 0;
    for (int32_t part = 0; part < Tables::kLensCount && m_listLens[part] >= 0; ++part) {
        const int32_t group = LayoutInventoryCamera::Finder()->GetLensGroup(m_listLens[part]);
        if (group != lastGroup) {
            lastGroup = group;
            ++groupRow;
            inGroup = 0;
        }
        if (groupRow == row && inGroup == column)
            return part;
        ++inGroup;
    }
    return -1;
}

void LayoutInventoryCamera::EnterList()
{
    m_mode = kEnteringList;
    m_cursorInMenu = false;
    for (LayoutObject& copy : m_menuCopy)
        copy.SetPaneVisible("fnt_film_select_00", false);
    const int32_t row = m_listRow[m_page];
    switch (m_page) {
    case kFilm:
        MoveFilmCursor(row);
        break;
    case kLensSlots:
        for (LayoutObject& slot : m_slots)
            slot.PlayAnimation("LENS_SET_LOOP", kCursorSpeed, true);
        MoveLensSlotCursor(row);
        break;
    case kParts:
        for (LayoutObject& part : m_parts)
            part.PlayAnimation("PARTS_SELECT_LOOP", kCursorSpeed, true);
        m_partFrame.PlayAnimation("PARTS_SELECT_LOOP", kCursorSpeed, true);
        m_partFrame.SetVisible(true);
        MovePartsCursor(m_listColumn[kParts]);
        m_listRow[kParts] = 0;
        break;
    case kCameraFunctions:
        for (LayoutObject& function : m_functions)
            function.PlayAnimation("SEINO_SELECT_LOOP", kCursorSpeed, true);
        MoveCameraFunctionCursor(row);
        break;
    case kLensEnhancement:
        for (LayoutObject& lensRow : m_lensRows)
            lensRow.PlayAnimation("LENS_SELECT_LOOP", kCursorSpeed, true);
        HighlightLensRows();
        break;
    default:
        break;
    }
}

void LayoutInventoryCamera::HighlightLensRows()
{
    for (int32_t i = 0; i < std::min(m_lensRowCount, kLensRows); ++i)
        Highlight(&m_lensRows[i], "LIST_LENS_select_prg", "LIST_LENS_normal_prg", i == m_lensWindowRow);
}

void LayoutInventoryCamera::LeaveFilmList()
{
    m_mode = kLeavingList;
    m_cursorInMenu = true;
    for (LayoutObject& copy : m_menuCopy)
        copy.SetPaneVisible("fnt_film_select_00", true);
    for (LayoutObject& row : m_film) {
        row.SeekAnimation("FILM_NORMAL_IN", kCursorAnimationEnd);
        Highlight(&row, "LIST_FILM_SELECT_prg", "LIST_FILM_NORMAL_prg", false);
    }
}

void LayoutInventoryCamera::LeaveLensSlots()
{
    m_mode = kLeavingList;
    m_cursorInMenu = true;
    for (LayoutObject& copy : m_menuCopy)
        copy.SetPaneVisible("fnt_film_select_00", true);
    for (LayoutObject& slot : m_slots) {
        slot.SeekAnimation("LENS_SET_IN", kCursorAnimationEnd);
        slot.SetPaneVisible("cursor", false);
    }
}

void LayoutInventoryCamera::LeavePartsList()
{
    m_mode = kLeavingList;
    m_cursorInMenu = true;
    for (LayoutObject& copy : m_menuCopy)
        copy.SetPaneVisible("fnt_film_select_00", true);
    for (LayoutObject& part : m_parts)
        Highlight(&part, "Parts_select_prg", "Parts_normal_prg", false);
    m_partFrame.SetVisible(false);
}

void LayoutInventoryCamera::LeaveCameraFunctionList()
{
    m_mode = kLeavingList;
    m_cursorInMenu = true;
    for (LayoutObject& copy : m_menuCopy)
        copy.SetPaneVisible("fnt_film_select_00", true);
    for (LayoutObject& row : m_functions)
        Highlight(&row, "LIST_SEINO_select_prg", "LIST_SEINOU_normal_prg", false);
}

void LayoutInventoryCamera::LeaveLensEnhancementList()
{
    m_mode = kLeavingList;
    m_cursorInMenu = true;
    for (LayoutObject& copy : m_menuCopy)
        copy.SetPaneVisible("fnt_film_select_00", true);
    for (int32_t i = 0; i < std::min(m_lensRowCount, kLensRows); ++i)
        Highlight(&m_lensRows[i], "LIST_LENS_select_prg", "LIST_LENS_normal_prg", false);
}

void LayoutInventoryCamera::MoveFilmCursor(int32_t row)
{
    m_listRow[kFilm] = row;
    for (int32_t i = 0; i < kFilmRows; ++i) {
        m_film[i].PlayAnimation(i == row ? "FILM_SELECT_LOOP" : "FILM_NORMAL_LOOP", kCursorSpeed, true);
        Highlight(&m_film[i], "LIST_FILM_SELECT_prg", "LIST_FILM_NORMAL_prg", i == row);
    }
}

void LayoutInventoryCamera::PlayFilmEquipped(int32_t row)
{
    m_mode = kFilmEquipped;
    m_listRow[kFilm] = row;
    FillPage(true, true, false);
    if (row >= 0 && row < kFilmRows)
        m_film[row].PlayAnimation("FILM_SELECT_EQP", kCursorSpeed, true);
}

void LayoutInventoryCamera::MoveLensSlotCursor(int32_t row)
{
    m_listRow[kLensSlots] = row;
    for (int32_t r = 0; r < Tables::kLensSlotCount; ++r)
        m_slots[SlotHandleOfDisplayRow(r)].SetPaneVisible("cursor", r == row);
}

void LayoutInventoryCamera::SelectLensSlot(int32_t row)
{
    m_mode = kLensSlotSelected;
    m_chosenSlotRow = row;
    for (int32_t r = 0; r < Tables::kLensSlotCount; ++r)
        m_slots[SlotHandleOfDisplayRow(r)].PlayAnimation(r == row ? "LENS_SET_SELECT" : "LENS_SET_STOP", kCursorSpeed,
                                                        true);
}

void LayoutInventoryCamera::ShowLensList(int32_t column, int32_t row)
{
    m_page = kLensList;
    for (LayoutObject& part : m_lensList)
        part.PlayAnimation("LENS_LIST_LOOP", kCursorSpeed, true);
    MoveLensListCursor(column, row);
}

void LayoutInventoryCamera::MoveLensListCursor(int32_t column, int32_t row)
{
    m_listColumn[kLensList] = column;
    m_listRow[kLensList] = row;
    const int32_t cursor = LensListPartAt(column, row);
    for (int32_t part = 0; part < Tables::kLensCount; ++part)
        m_lensList[part].SetPaneVisible("cursor_00", part == cursor);
}

void LayoutInventoryCamera::PlayLensEquipped(int32_t /*lens*/, bool removedFromChosenSlot)
{
    FillLensSlots();
    for (int32_t part = 0; part < Tables::kLensCount && m_listLens[part] >= 0; ++part)
        m_lensList[part].SetPaneVisible("EQP_parts_00", LayoutInventoryCamera::Finder()->IsLensEquipped(m_listLens[part]));
    if (removedFromChosenSlot) {
        ReturnToLensSlots();
        return;
    }
    m_mode = kLensEquipped;
    m_slots[SlotHandleOfDisplayRow(m_chosenSlotRow)].PlayAnimation("LENS_SET_EQP", kCursorSpeed, true);
    const int32_t cursor = LensListPartAt(m_listColumn[kLensList], m_listRow[kLensList]);
    if (cursor >= 0)
        m_lensList[cursor].PlayAnimation("LENS_LIST_EQP", kCursorSpeed, true);
}

void LayoutInventoryCamera::ReturnToLensSlots()
{
    for (LayoutObject& part : m_lensList) {
        part.SeekAnimation("LENS_LIST_IN", kCursorAnimationEnd);
        part.SetPaneVisible("cursor_00", false);
    }
    m_page = kLensSlots;
    for (LayoutObject& slot : m_slots)
        slot.PlayAnimation("LENS_SET_LOOP", kCursorSpeed, true);
    MoveLensSlotCursor(m_listRow[kLensSlots]);
}

void LayoutInventoryCamera::MovePartsCursor(int32_t index)
{
    m_listColumn[kParts] = index;
    for (int32_t i = 0; i < Tables::kPartCount; ++i)
        Highlight(&m_parts[i], "Parts_select_prg", "Parts_normal_prg", i == index);
    m_partFrame.SetPanePosition(kCursorGridPitch * static_cast<float>(index), 0.0f, nullptr);
}

void LayoutInventoryCamera::PlayPartToggled(int32_t part)
{
    int32_t row = -1;
    for (int32_t i = 0; i < Tables::kPartCount && row < 0; ++i)
        if (PartOfIndex(i) == part)
            row = i;
    if (row < 0)
        return;
    ShowPartRow(row, part);
    if (!LayoutInventoryCamera::Finder()->IsPartActive(part))
        return;
    m_mode = kPartToggled;
    m_parts[row].PlayAnimation("PARTS_SELECT_EQP", kCursorSpeed, true);
    m_partFrame.PlayAnimation("PARTS_SELECT_EQP", kCursorSpeed, true);
}

void LayoutInventoryCamera::MoveCameraFunctionCursor(int32_t row)
{
    m_listRow[kCameraFunctions] = row;
    for (int32_t i = 0; i < Tables::kFunctionCount; ++i)
        Highlight(&m_functions[i], "LIST_SEINO_select_prg", "LIST_SEINOU_normal_prg", i == row);
}

void LayoutInventoryCamera::LevelUpStep(int32_t level)
{
    m_mode = kFunctionLevelUp;
    const int32_t row = m_listRow[kCameraFunctions];
    if (row < 0 || row >= Tables::kFunctionCount || level < 1 || level > Tables::kMaxLevel)
        return;
    m_functions[row].PlayAnimation("SEINO_SELECT_LVUP", kCursorSpeed, true);
    for (const auto& stones : Tables::kFunctionStones)
        m_functions[row].SetPaneVisible(stones[level - 1], true);
}

void LayoutInventoryCamera::PlayCameraFunctionLevelUp(int32_t function)
{
    LevelUpStep(LayoutInventoryCamera::Finder()->GetAbilityLevel(function));
}

void LayoutInventoryCamera::PlayCamera2FunctionLevelUp(int32_t function)
{
    LevelUpStep(LayoutInventoryCamera::Finder()->GetBurstAbilityLevel(function));
}

void LayoutInventoryCamera::MoveLensEnhancementCursor(int32_t row, bool movedUp, bool wrapped)
{
    m_listRow[kLensEnhancement] = row;
    m_lensWindowRow = MoveWindowRow(m_lensWindowRow, m_lensRowCount, kLensRows, movedUp, wrapped);
    FillLensEnhancementRows();
    HighlightLensRows();
    m_scrollBar.SetPosition(row, m_lensWindowRow);
}

void LayoutInventoryCamera::PlayLensLevelUp(int32_t lens)
{
    m_mode = kLensLevelUp;
    const int32_t level = LayoutInventoryCamera::Finder()->GetLensLevel(lens);
    if (m_lensWindowRow < 0 || m_lensWindowRow >= kLensRows || level < 1 || level > Tables::kMaxLevel)
        return;
    m_lensRows[m_lensWindowRow].PlayAnimation("LENS_SELECT_LVUP", kCursorSpeed, true);
    for (const auto& stones : Tables::kLensStones)
        m_lensRows[m_lensWindowRow].SetPaneVisible(stones[level - 1], true);
}

int32_t LayoutInventoryCamera::GetHelpMessageId() const
{
    if (m_cursorInMenu)
        return GetCameraMenuHelpId(m_page);
    const int32_t row = m_listRow[m_page];
    const int32_t mission = LayoutInventoryCamera::MissionKind();
    switch (m_page) {
    case kFilm:
        return GetFilmHelpId(FilmOfRow(row));
    case kLensSlots:
        return GetLensHelpId(
            LayoutInventoryCamera::Finder()->GetLensInSlot(GetLensSlotOfDisplayRow(row, LayoutInventoryCamera::Finder()->GetSelectedLensSlot())));
    case kLensList: {
        const int32_t part = LensListPartAt(m_listColumn[kLensList], row);
        return part >= 0 ? GetLensHelpId(m_listLens[part]) : kCursorNoHelp;
    }
    case kParts:
        return GetPartHelpId(PartOfIndex(m_listColumn[kParts]), mission);
    case kCameraFunctions: {
        const int32_t level = mission == kCursorCamera2Mission ? LayoutInventoryCamera::Finder()->GetBurstAbilityLevel(row)
                                           : LayoutInventoryCamera::Finder()->GetAbilityLevel(row);
        return GetCameraFunctionHelpId(row, level, mission);
    }
    default: {
        if (row < 0 || row >= m_lensRowCount)
            return kCursorNoHelp;
        const int32_t lens = m_lensRowIds[row];
        return lens >= 0 ? GetLensEnhancementHelpId(lens, LayoutInventoryCamera::Finder()->GetLensLevel(lens)) : kCursorNoHelp;
    }
    }
}

void LayoutInventoryCamera::Update()
{
    if (m_mode == kClosed || GetLayoutInstance() == nullptr)
        return;
    switch (m_mode) {
    case kOpening:
    case kSwitching:
        if (!m_base.IsAnimationPlaying())
            m_mode = kIdle;
        break;
    case kClosing:
        if (!m_base.IsAnimationPlaying())
            m_mode = kClosed;
        break;
    case kEnteringList:
    case kLeavingList:
        m_mode = kIdle;
        break;
    case kFilmEquipped: {
        LayoutObject& row = m_film[std::clamp(m_listRow[kFilm], 0, kFilmRows - 1)];
        if (!row.IsAnimationPlaying()) {
            row.PlayAnimation("FILM_SELECT_LOOP", kCursorSpeed, true);
            m_mode = kIdle;
        }
        break;
    }
    case kLensSlotSelected:
        if (!m_slots[SlotHandleOfDisplayRow(m_chosenSlotRow)].IsAnimationPlaying())
            m_mode = kIdle;
        break;
    case kLensEquipped: {
        const int32_t cursor = LensListPartAt(m_listColumn[kLensList], m_listRow[kLensList]);
        if (cursor < 0 || !m_lensList[cursor].IsAnimationPlaying()) {
            ReturnToLensSlots();
            m_mode = kIdle;
        }
        break;
    }
    case kPartToggled: {
        LayoutObject& row = m_parts[std::clamp(m_listColumn[kParts], 0, Tables::kPartCount - 1)];
        if (!row.IsAnimationPlaying()) {
            row.PlayAnimation("PARTS_SELECT_LOOP", kCursorSpeed, true);
            m_partFrame.PlayAnimation("PARTS_SELECT_LOOP", kCursorSpeed, true);
            m_mode = kIdle;
        }
        break;
    }
    case kFunctionLevelUp:
        if (!m_functions[std::clamp(m_listRow[kCameraFunctions], 0, Tables::kFunctionCount - 1)]
                 .IsAnimationPlaying()) {
            FillPage(true, true, false);
            for (LayoutObject& row : m_functions)
                row.PlayAnimation("SEINO_SELECT_LOOP", kCursorSpeed, true);
            m_mode = kIdle;
        }
        break;
    case kLensLevelUp:
        if (!m_lensRows[std::clamp(m_lensWindowRow, 0, kLensRows - 1)].IsAnimationPlaying()) {
            FillPage(true, true, false);
            for (LayoutObject& row : m_lensRows)
                row.PlayAnimation("LENS_SELECT_LOOP", kCursorSpeed, true);
            m_mode = kIdle;
        }
        break;
    default:
        break;
    }
    AdvanceWithParts();
    m_tabHeader.UpdateAnchor();
    for (LayoutObject& tab : m_tabs)
        tab.UpdateAnchor();
    m_scrollBar.Update();
}

}  // namespace Layout
