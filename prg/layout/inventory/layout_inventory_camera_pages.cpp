// The camera page's pages: filling each page's rows, the list cursors, the
// equip and level-up animations, the per-frame step and the help line.
#include <algorithm>
#include <initializer_list>

#include "layout/services/finder_customize_view.h"
#include "item/inventory/item_state.h"
#include "layout/text/format_text.h"
#include "layout/inventory/layout_inventory_camera.h"
#include "layout/inventory/list_window.h"
#include "layout/inventory/part_texture.h"
#include "layout/layout_manager.h"

namespace Layout {
namespace {

using Game::Baggage::BaggageManager;
using Tables = InventoryCameraTables;

constexpr float kPageSpeed = 1.0f;
constexpr float kPageAnimationEnd = 1.0f;
constexpr int32_t kPageCamera2Mission = 1;
constexpr int32_t kPageNoLens = -1;
constexpr float kPageGridPitch = 114.0f;
constexpr int32_t kPageNumberCapacity = 128;
constexpr int32_t kPageDigitChildren = 10;
// Film 0 has no count.
constexpr int32_t kUncountedFilm = 0;
// Handle of each display row: the part at position index r.
constexpr int32_t kDisplayRowHandles[Tables::kLensSlotCount] = {0, 2, 1};

int32_t PagePoints()
{
    return BaggageManager::GetInstance()->GetPoints();
}

int32_t PageFunctionLevel(int32_t function)
{
    return LayoutInventoryCamera::MissionKind() == kPageCamera2Mission ? LayoutInventoryCamera::Finder()->GetBurstAbilityLevel(function)
                                                : LayoutInventoryCamera::Finder()->GetAbilityLevel(function);
}

int32_t PageFunctionCost(int32_t function)
{
    return static_cast<int32_t>(LayoutInventoryCamera::MissionKind() == kPageCamera2Mission
                                    ? LayoutInventoryCamera::Finder()->GetBurstAbilityUpgradeCost(function)
                                    : LayoutInventoryCamera::Finder()->GetAbilityUpgradeCost(function));
}

void SetPagePanes(LayoutObject* handle, std::initializer_list<const char*> panes, bool visible)
{
    for (const char* pane : panes)
        handle->SetPaneVisible(pane, visible);
}

// The first `level` stones of both lists shown, the rest hidden.
void ShowPageStones(LayoutObject* handle, const char* const (&stones)[2][Tables::kMaxLevel], int32_t level)
{
    for (const auto& list : stones)
        for (int32_t i = 0; i < Tables::kMaxLevel; ++i)
            handle->SetPaneVisible(list[i], i < level);
}

// The cost panes below the last level, else the maximum panes, and the
// "can buy" colour on the row's copy.
void ShowPageCost(LayoutObject* row, LayoutObject* copy, std::initializer_list<const char*> costPanes,
                  std::initializer_list<const char*> numberPanes, std::initializer_list<const char*> maxPanes,
                  int32_t level, int32_t cost)
{
    const bool below = level < Tables::kMaxLevel;
    SetPagePanes(row, costPanes, below);
    SetPagePanes(row, maxPanes, !below);
    if (!below) {
        for (const char* pane : maxPanes)
            row->SetMessageText(pane, Tables::kMaxLevelText, false);
        copy->PlayAnimation("BUY_YES", kPageSpeed, true);
        return;
    }
    char16_t text[kPageNumberCapacity] = {};
    if (FormatText(text, kPageNumberCapacity, u"%d", cost) >= 0)
        for (const char* pane : numberPanes)
            row->SetText(pane, text, -1);
    copy->PlayAnimation(PagePoints() < cost ? "BUY_NO" : "BUY_YES", kPageSpeed, true);
}

}  // namespace

void LayoutInventoryCamera::StartRow(LayoutObject* row, const Anim& animation, const char* highlight, bool useFi,
                                     bool skipToEnd, bool clearHighlight)
{
    row->SetVisible(true);
    row->PlayAnimation(useFi ? animation.fi : animation.in, kPageSpeed, true);
    if (skipToEnd)
        row->SeekCurrentAnimation(kPageAnimationEnd);
    if (clearHighlight)
        row->SetPaneVisible(highlight, false);
}

void LayoutInventoryCamera::FillPage(bool useFi, bool skipToEnd, bool clearHighlight)
{
    for (LayoutObject& row : m_film) {
        row.SetVisible(false);
        for (const auto& images : Tables::kFilmImages)
            SetPagePanes(&row, {images[0], images[1]}, false);
    }
    for (LayoutObject& slot : m_slots)
        slot.SetVisible(false);
    for (LayoutObject& part : m_lensList)
        part.SetVisible(false);
    for (LayoutObject& part : m_parts)
        part.SetVisible(false);
    m_partFrame.SetVisible(false);
    const bool levelUp = m_page == kCameraFunctions || m_page == kLensEnhancement;
    if (!levelUp) {
        for (LayoutObject& row : m_functions)
            row.SetVisible(false);
        for (LayoutObject& row : m_lensRows)
            row.SetVisible(false);
    }
    const bool hamon = m_page == kLensSlots || m_page == kLensList || m_page == kParts;
    m_base.SetPaneVisible("G_base_hamon", hamon);
    m_base.SetPaneVisible("R_base_lensset", m_page == kLensSlots || m_page == kLensList);
    m_base.SetPaneVisible("PARTS_base", m_page == kParts);
    m_base.SetPaneVisible("sfnt_Cost", levelUp);
    m_base.SetPaneVisible("Pts_ALL", levelUp);
    m_scrollBar.SetShown(m_page == kLensEnhancement);
    switch (m_page) {
    case kFilm:
        FillFilms(useFi, skipToEnd, clearHighlight);
        break;
    case kLensSlots:
    case kLensList:
        for (LayoutObject& slot : m_slots)
            StartRow(&slot, {"LENS_SET_IN", "LENS_SET_FI"}, "cursor", useFi, skipToEnd, clearHighlight);
        FillLensSlots();
        FillLensList(useFi, skipToEnd, clearHighlight);
        break;
    case kParts:
        FillParts(useFi, skipToEnd, clearHighlight);
        break;
    case kCameraFunctions:
        FillCameraFunctions(useFi, skipToEnd, clearHighlight);
        break;
    default:
        m_lensWindowRow = std::max(m_lensWindowRow, 0);
        m_scrollBar.SetRange(kLensRows, m_lensRowCount, m_listRow[kLensEnhancement], m_lensWindowRow);
        ShowPoints();
        FillLensEnhancementRows();
        for (int32_t i = 0; i < std::min(m_lensRowCount, kLensRows); ++i)
            StartRow(&m_lensRows[i], {"LENS_NORMAL_IN", "LENS_NORMAL_FI"}, "LIST_LENS_select_prg", useFi, skipToEnd,
                     clearHighlight);
        if (useFi)
            m_scrollBar.PlayChange();
        else
            m_scrollBar.Show();
        if (skipToEnd)
            m_scrollBar.ShowAtOnce();
        for (LayoutObject& row : m_functions)
            row.SetVisible(false);
        break;
    }
}

int32_t LayoutInventoryCamera::FilmOfRow(int32_t row) const
{
    int32_t n = 0;
    for (int32_t film = 0; film < Tables::kFilmCount; ++film)
        if (LayoutInventoryCamera::Finder()->IsFilmAvailable(film) && n++ == row)
            return film;
    return -1;
}

void LayoutInventoryCamera::FillFilms(bool useFi, bool skipToEnd, bool clearHighlight)
{
    const BaggageManager& baggage = *BaggageManager::GetInstance();
    for (int32_t row = 0; row < kFilmRows; ++row) {
        const int32_t film = FilmOfRow(row);
        if (film < 0)
            break;
        LayoutObject& handle = m_film[row];
        StartRow(&handle, {"FILM_NORMAL_IN", "FILM_NORMAL_FI"}, "LIST_FILM_SELECT_prg", useFi, skipToEnd,
                 clearHighlight);
        if (clearHighlight)
            handle.SetPaneVisible("LIST_FILM_NORMAL_prg", true);
        SetPagePanes(&handle, {"EQP_film", "EQP_film_00"}, film == LayoutInventoryCamera::Finder()->GetEquippedFilm());
        SetPagePanes(&handle, {Tables::kFilmImages[film][0], Tables::kFilmImages[film][1]}, true);
        for (const char* pane : {"sfnt_film_type", "sfnt_film_type_00"})
            handle.SetMessageText(pane, baggage.GetFilmNameTextId(film), false);
        if (film == kUncountedFilm) {
            for (const char* pane : {"sfnt_num_max", "sfnt_num_max_00"})
                handle.SetMessageText(pane, Tables::kNoCountText, false);
            continue;
        }
        char16_t text[kPageNumberCapacity] = {};
        if (FormatText(text, kPageNumberCapacity, u"%d/%d", baggage.GetFilmCount(film),
                       baggage.GetFilmMaxCount(film)) >= 0)
            for (const char* pane : {"sfnt_num_max", "sfnt_num_max_00"})
                handle.SetText(pane, text, -1);
    }
}

void LayoutInventoryCamera::ShowLevelMarks(LayoutObject* handle, const char* const* marks, int32_t lens)
{
    const char* colour = Tables::kLensLevelColours[LayoutInventoryCamera::Finder()->GetLensGroup(lens)];
    const int32_t level = LayoutInventoryCamera::Finder()->GetLensLevel(lens);
    for (int32_t i = 0; i < Tables::kMaxLevel; ++i) {
        SetPartPaneTexture(handle, marks[i], colour);
        handle->SetPaneVisible(marks[i], i < level);
    }
}

int32_t LayoutInventoryCamera::SlotHandleOfDisplayRow(int32_t row) const
{
    return row >= 0 && row < Tables::kLensSlotCount ? kDisplayRowHandles[row] : 0;
}

void LayoutInventoryCamera::FillLensSlots()
{
    const int32_t selected = LayoutInventoryCamera::Finder()->GetSelectedLensSlot();
    for (int32_t row = 0; row < Tables::kLensSlotCount; ++row) {
        LayoutObject& handle = m_slots[SlotHandleOfDisplayRow(row)];
        const int32_t lens = LayoutInventoryCamera::Finder()->GetLensInSlot(GetLensSlotOfDisplayRow(row, selected));
        handle.SetPaneVisible("lens", lens >= 0);
        if (lens < 0) {
            for (const char* mark : Tables::kSlotLevelMarks)
                handle.SetPaneVisible(mark, false);
            continue;
        }
        SetPartPaneTexture(&handle, "lens", Tables::kLensIcons[lens]);
        ShowLevelMarks(&handle, Tables::kSlotLevelMarks, lens);
    }
}

void LayoutInventoryCamera::FillLensList(bool useFi, bool skipToEnd, bool clearHighlight)
{
    std::fill(std::begin(m_listLens), std::end(m_listLens), kPageNoLens);
    int32_t inGroup[Tables::kLensGroupCount] = {};
    int32_t part = 0;
    for (int32_t lens = 0; lens < Tables::kLensCount; ++lens) {
        if (!LayoutInventoryCamera::Finder()->IsLensOwned(lens))
            continue;
        const int32_t group = LayoutInventoryCamera::Finder()->GetLensGroup(lens);
        LayoutObject& handle = m_lensList[part];
        m_listLens[part++] = lens;
        StartRow(&handle, {"LENS_LIST_IN", "LENS_LIST_FI"}, "cursor_00", useFi, skipToEnd, clearHighlight);
        handle.SetPanePosition(kPageGridPitch * static_cast<float>(inGroup[group]++),
                               -kPageGridPitch * static_cast<float>(group), nullptr);
        SetPartPaneTexture(&handle, "lens_00", Tables::kLensIcons[lens]);
        ShowLevelMarks(&handle, Tables::kListLevelMarks, lens);
        handle.SetPaneVisible("EQP_parts_00", LayoutInventoryCamera::Finder()->IsLensEquipped(lens));
    }
}

int32_t LayoutInventoryCamera::PartOfIndex(int32_t index) const
{
    int32_t n = 0;
    for (int32_t part = 0; part < Tables::kPartCount; ++part)
        if (LayoutInventoryCamera::Finder()->IsPartOwned(part) && n++ == index)
            return part;
    return -1;
}

void LayoutInventoryCamera::ShowPartRow(int32_t row, int32_t part)
{
    LayoutObject& handle = m_parts[row];
    const bool active = LayoutInventoryCamera::Finder()->IsPartActive(part);
    SetPagePanes(&handle, {"EQP_parts", "EQP_parts_01"}, active);
    const char* name = Tables::kPartNames[part][active ? 1 : 0];
    SetPartPaneTexture(&handle, "fnt_parts_01_select", name);
    SetPartPaneTexture(&handle, "fnt_parts_01_normal", name);
}

void LayoutInventoryCamera::FillParts(bool useFi, bool skipToEnd, bool clearHighlight)
{
    for (int32_t row = 0; row < Tables::kPartCount; ++row) {
        const int32_t part = PartOfIndex(row);
        if (part < 0)
            break;
        StartRow(&m_parts[row], {"PARTS_NORMAL_IN", "PARTS_NORMAL_FI"}, "Parts_select_prg", useFi, skipToEnd,
                 clearHighlight);
        m_parts[row].SetPanePosition(kPageGridPitch * static_cast<float>(row), 0.0f, nullptr);
        ShowPartRow(row, part);
    }
}

void LayoutInventoryCamera::FillCameraFunctions(bool useFi, bool skipToEnd, bool clearHighlight)
{
    ShowPoints();
    for (LayoutObject& row : m_lensRows)
        row.SetVisible(false);
    const int32_t mission = LayoutInventoryCamera::MissionKind();
    for (int32_t f = 0; f < Tables::kFunctionCount; ++f) {
        LayoutObject& row = m_functions[f];
        StartRow(&row, {"SEINO_NORMAL_IN", "SEINO_NORMAL_FI"}, "LIST_SEINO_select_prg", useFi, skipToEnd,
                 clearHighlight);
        for (const char* pane : {"sfnt_seinou_00", "sfnt_seinou"})
            row.SetMessageText(pane, GetCameraFunctionNameTextId(f, mission), false);
        const int32_t level = PageFunctionLevel(f);
        ShowPageStones(&row, Tables::kFunctionStones, level);
        ShowPageCost(&row, &m_functionCopy[f], {"sfnt_pts_02", "sfnt_num_pts_02", "sfnt_pts_00", "sfnt_num_pts_00"},
                     {"sfnt_num_pts_02", "sfnt_num_pts_00"}, {"sfnt_max", "sfnt_max_00"}, level,
                     PageFunctionCost(f));
    }
}

void LayoutInventoryCamera::ShowPoints()
{
    const int32_t points = PagePoints();
    const int32_t shown = CountShownPointDigits(points);
    for (int32_t i = 0; i < Tables::kPointDigits; ++i) {
        const char* pane = Tables::kPointDigitPanes[i];
        const int32_t digit = GetPointDigit(points, i);
        for (int32_t child = 0; child < kPageDigitChildren; ++child)
            m_base.SetPaneChildVisible(pane, static_cast<uint32_t>(child), child == digit);
        m_base.SetPaneVisible(pane, i < shown);
    }
}

void LayoutInventoryCamera::FillLensEnhancementRows()
{
    const int32_t a = m_listRow[kLensEnhancement];
    m_lensWindowRow = ClampWindowRow(a, m_lensWindowRow, m_lensRowCount, kLensRows);
    const int32_t visible = std::min(m_lensRowCount, kLensRows);
    const int32_t first = a - m_lensWindowRow;
    for (int32_t i = 0; i < kLensRows; ++i) {
        const int32_t index = first + i;
        if (i < visible && index >= 0 && index < m_lensRowCount)
            FillLensEnhancementRow(i, m_lensRowIds[index]);
        else
            m_lensRows[i].SetVisible(false);
    }
}

void LayoutInventoryCamera::FillLensEnhancementRow(int32_t row, int32_t lens)
{
    LayoutObject& handle = m_lensRows[row];
    handle.SetVisible(true);
    if (lens < 0 || lens >= Tables::kLensCount)
        return;
    SetPartPaneTexture(&handle, "lens_blue_01", Tables::kLensIcons[lens]);
    SetPartPaneTexture(&handle, "lens_blue_00", Tables::kLensIcons[lens]);
    const int32_t level = LayoutInventoryCamera::Finder()->GetLensLevel(lens);
    ShowPageStones(&handle, Tables::kLensStones, level);
    ShowPageCost(&handle, &m_lensRowCopy[row], {"sfnt_pts_01", "sfnt_num_pts_01", "sfnt_pts", "sfnt_num_pts"},
                 {"sfnt_num_pts_01", "sfnt_num_pts"}, {"sfnt_max_01", "sfnt_max"}, level,
                 static_cast<int32_t>(LayoutInventoryCamera::Finder()->GetLensUpgradeCost(lens)));
}

void LayoutInventoryCamera::AddLensEnhancementRow(int32_t lens)
{
    if (m_lensRowCount < Tables::kLensCount)
        m_lensRowIds[m_lensRowCount++] = lens;
}

void LayoutInventoryCamera::ClearLensEnhancementRows()
{
    std::fill(std::begin(m_lensRowIds), std::end(m_lensRowIds), kPageNoLens);
    m_lensRowCount = 0;
}

}  // namespace Layout
