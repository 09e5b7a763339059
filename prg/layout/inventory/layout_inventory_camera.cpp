#include "layout/inventory/layout_inventory_camera.h"

#include <algorithm>
#include <initializer_list>

#include "layout/services/finder_customize_view.h"
#include "layout/inventory/part_texture.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"

namespace Layout {
namespace {

using Tables = InventoryCameraTables;

constexpr float kCameraSpeed = 1.0f;
constexpr float kCameraAnimationEnd = 1.0f;
constexpr int32_t kCameraDrawLayer = 7;
constexpr int32_t kCamera2Mission = 1;
// The part that governs the lens entries.
constexpr int32_t kLensMenuPart = 0;
constexpr int32_t kCameraNoLens = -1;
constexpr float kMenuSpacing = 75.0f;
constexpr float kCameraRowSpacing = 68.0f;
constexpr float kSlotSpacing = 59.0f;
// The framed middle lens slot stands out this far.
constexpr float kFramedSlotOffset = 76.0f;
constexpr float kTabSpacing = 330.0f;
constexpr float kCameraScrollTrack = 390.0f;
// Part instance numbers ("%02d_" prefixes).
constexpr int32_t kFirstFilmPart = 3;
constexpr int32_t kFirstSlotPart = 9;
constexpr int32_t kFirstListPart = 12;
constexpr int32_t kFirstPartRowPart = 24;
constexpr int32_t kPartFramePart = 29;
constexpr int32_t kFirstFunctionPart = 30;
constexpr int32_t kFirstLensRowPart = 34;
constexpr int32_t kFirstTabPart = 41;
constexpr int32_t kCameraScrollPart = 43;
constexpr int32_t kCameraTabBarKind = 133;
constexpr int32_t kCameraScrollFrameKind = 134;
constexpr int32_t kCameraScrollThumbKind = 135;
// Position index of each lens slot handle; the middle one (1) is framed.
constexpr int32_t kSlotPositions[Tables::kLensSlotCount] = {0, 2, 1};
constexpr int32_t kFramedPosition = 1;
// Menu items of each tab's column.
constexpr int32_t kItemFilm = 0;
constexpr int32_t kItemLens = 1;
constexpr int32_t kItemParts = 2;
constexpr const char* kPartTemplates[] = {"MENU_ALL",  "LIST_FILM_ALL",   "Lens_set_prg", "Lens_list_prg",
                                          "PARTS_ALL", "LIST_SEINOU_ALL", "LIST_LENS_ALL"};

void SetSetupPanes(LayoutObject* handle, std::initializer_list<const char*> panes, bool visible)
{
    for (const char* pane : panes)
        handle->SetPaneVisible(pane, visible);
}

}  // namespace

const FinderCustomizeView* LayoutInventoryCamera::Finder()
{
    return GetFinderCustomizeView();
}

bool IsLensMenuAvailable()
{
    const FinderCustomizeView* finder = LayoutInventoryCamera::Finder();
    if (!finder->IsPartActive(kLensMenuPart) || LayoutInventoryCamera::MissionKind() == kCamera2Mission)
        return false;
    for (int32_t lens = 0; lens < Tables::kLensCount; ++lens)
        if (finder->IsLensOwned(lens))
            return true;
    return false;
}

int32_t LayoutInventoryCamera::MissionKind()
{
    const LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetMissionKind() : 0;
}

void LayoutInventoryCamera::Setup()
{
    m_mode = kClosed;
    m_menuRow = 0;
    std::fill(std::begin(m_listColumn), std::end(m_listColumn), 0);
    std::fill(std::begin(m_listRow), std::end(m_listRow), 0);
    m_lensWindowRow = -1;
    ClearLensEnhancementRows();
    std::fill(std::begin(m_listLens), std::end(m_listLens), kCameraNoLens);
    drawPriority = kCameraDrawLayer;
    LayoutInstance* instance = GetLayoutInstance();
    const void* context = LayoutFrameContext();
    m_base.Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    m_base.AddPane("G_base_hamon");
    m_baseCopy.CopyFrom(m_base);
    m_base.SetMessageText("sfnt_Cost", Tables::kCostLabel, false);
    m_base.SetMessageText("sfnt_Available_pts", Tables::kAvailablePointsLabel, false);
    for (int32_t i = 0; i < kMenuEntries; ++i) {
        m_menu[i].Setup(instance, context, kHandlePart, "MENU_ALL", nullptr, i, nullptr, nullptr);
        m_menu[i].SetPanePosition(0.0f, -kMenuSpacing * static_cast<float>(i), nullptr);
        m_menu[i].AddPane("fnt_film_select_00");
        m_menuCopy[i].CopyFrom(m_menu[i]);
    }
    for (int32_t i = 0; i < kFilmRows; ++i) {
        m_film[i].Setup(instance, context, kHandlePart, "LIST_FILM_ALL", nullptr, kFirstFilmPart + i, nullptr,
                        nullptr);
        m_film[i].SetPanePosition(0.0f, -kCameraRowSpacing * static_cast<float>(i), nullptr);
    }
    for (int32_t h = 0; h < Tables::kLensSlotCount; ++h) {
        m_slots[h].Setup(instance, context, kHandlePart, "Lens_set_prg", nullptr, kFirstSlotPart + h, nullptr,
                         nullptr);
        const int32_t p = kSlotPositions[h];
        m_slots[h].SetPanePosition(p == kFramedPosition ? kFramedSlotOffset : 0.0f,
                                   -kSlotSpacing * static_cast<float>(p), nullptr);
        SetSetupPanes(&m_slots[h], {"lens_frame_base", "lens_lock_r", "lens_lock_l", "lens_lock_top"},
                       p == kFramedPosition);
    }
    for (int32_t i = 0; i < Tables::kLensCount; ++i)
        m_lensList[i].Setup(instance, context, kHandlePart, "Lens_list_prg", nullptr, kFirstListPart + i, nullptr,
                            nullptr);
    for (int32_t i = 0; i < Tables::kPartCount; ++i) {
        m_parts[i].Setup(instance, context, kHandlePart, "PARTS_ALL", nullptr, kFirstPartRowPart + i, nullptr,
                         nullptr);
        SetSetupPanes(&m_parts[i], {"G_eff_ring", "G_eff_ring2"}, false);
    }
    m_partFrame.Setup(instance, context, kHandlePart, "PARTS_ALL", nullptr, kPartFramePart, nullptr, nullptr);
    SetSetupPanes(&m_partFrame, {"Parts_normal_prg", "Parts_frame_00", "fnt_parts_01_select", "EQP_parts_01"},
                   false);
    for (int32_t i = 0; i < Tables::kFunctionCount; ++i) {
        m_functions[i].Setup(instance, context, kHandlePart, "LIST_SEINOU_ALL", nullptr, kFirstFunctionPart + i,
                             nullptr, nullptr);
        m_functions[i].SetPanePosition(0.0f, -kCameraRowSpacing * static_cast<float>(i), nullptr);
        for (const char* pane : {"sfnt_pts_02", "sfnt_num_pts_02", "sfnt_num_pts_00", "sfnt_pts_00"})
            m_functions[i].AddPane(pane);
        m_functionCopy[i].CopyFrom(m_functions[i]);
        m_functions[i].SetMessageText("sfnt_pts_00", Tables::kPointsLabel, false);
        m_functions[i].SetMessageText("sfnt_pts_02", Tables::kPointsLabel, false);
        SetSetupPanes(&m_functions[i],
                       {"Lens_icon_0000", "G_level_frame_select_0000", "Lens_icon_00_0000", "G_level_frame_normal_0000"},
                       false);
    }
    for (int32_t i = 0; i < kLensRows; ++i) {
        m_lensRows[i].Setup(instance, context, kHandlePart, "LIST_LENS_ALL", nullptr, kFirstLensRowPart + i, nullptr,
                            nullptr);
        m_lensRows[i].SetPanePosition(0.0f, -kCameraRowSpacing * static_cast<float>(i), nullptr);
        for (const char* pane : {"sfnt_pts_01", "sfnt_num_pts_01", "sfnt_num_pts", "sfnt_pts"})
            m_lensRows[i].AddPane(pane);
        m_lensRowCopy[i].CopyFrom(m_lensRows[i]);
        m_lensRows[i].SetMessageText("sfnt_pts", Tables::kPointsLabel, false);
        m_lensRows[i].SetMessageText("sfnt_pts_01", Tables::kPointsLabel, false);
    }
    LayoutInstance* tabBar = GetPartSlot(LayoutManager::FindVariantIndex(kKind, kCameraTabBarKind));
    m_tabHeader.Setup(tabBar, context, kHandleFollower, "cmn_tab", nullptr, 0, nullptr, instance);
    for (const char* pane : {"G_arrow", "G_arrow_00", "G_arrow_01"})
        m_tabHeader.AddPane(pane);
    m_tabHeaderCopy.CopyFrom(m_tabHeader);
    for (int32_t t = 0; t < 2; ++t) {
        m_tabs[t].Setup(tabBar, context, kHandlePartFollower, "cmn_tab", "TAB_prg", kFirstTabPart + t, nullptr,
                        instance);
        m_tabs[t].SetPanePosition(kTabSpacing * static_cast<float>(t), 0.0f, nullptr);
        for (const char* pane : {"G_tab_cursor", "G_tab_cursor_00"})
            m_tabs[t].AddPane(pane);
        m_tabCopy[t].CopyFrom(m_tabs[t]);
        m_tabs[t].SetPaneVisible("New", false);
        SetPartPaneTexture(&m_tabs[t], "fnt_tab_eqp_normal", Tables::kTabNames[t][0]);
        SetPartPaneTexture(&m_tabs[t], "fnt_tab_eqp_select", Tables::kTabNames[t][1]);
    }
    m_scrollBar.Setup(instance, context, "cmn_scroll", "cmn_scroll_move", kCameraScrollTrack,
                      GetPartSlot(LayoutManager::FindVariantIndex(kKind, kCameraScrollFrameKind)),
                      GetPartSlot(LayoutManager::FindVariantIndex(kKind, kCameraScrollThumbKind)), kCameraScrollPart);
    for (const char* name : kPartTemplates)
        m_base.SetPaneVisible(name, false);
    m_tabHeader.SetPaneVisible("TAB_prg", false);
    m_tabHeader.SetPaneVisible("G_arrow_00", false);
}

int32_t LayoutInventoryCamera::PageOf(int32_t tab, int32_t itemType) const
{
    if (tab == 0)
        return itemType == kItemFilm ? kFilm : itemType == kItemLens ? kLensSlots : kParts;
    return itemType == kItemFilm ? kCameraFunctions : kLensEnhancement;
}

void LayoutInventoryCamera::StoreCursors(int32_t listColumn, int32_t listRow)
{
    m_listColumn[m_page] = listColumn;
    m_listRow[m_page] = listRow;
}

int32_t LayoutInventoryCamera::GetMenuEntry(int32_t row) const
{
    return row >= 0 && row < m_menuCount ? m_menuItems[row] : -1;
}

void LayoutInventoryCamera::FillMenuColumn(int32_t tab, int32_t menuRow, const char* selectAnimation,
                                           const char* normalAnimation, bool pose)
{
    m_tab = tab;
    const bool lens = IsLensMenuAvailable();
    m_menuCount = 0;
    m_menuItems[m_menuCount++] = kItemFilm;
    if (lens)
        m_menuItems[m_menuCount++] = kItemLens;
    if (tab == 0) {
        bool anyPart = false;
        for (int32_t part = 0; part < Tables::kPartCount; ++part)
            anyPart = anyPart || Finder()->IsPartOwned(part);
        if (anyPart)
            m_menuItems[m_menuCount++] = kItemParts;
    }
    const bool camera2 = MissionKind() == kCamera2Mission;
    for (int32_t i = 0; i < kMenuEntries; ++i) {
        LayoutObject& entry = m_menu[i];
        entry.SetVisible(i < m_menuCount);
        if (i >= m_menuCount)
            continue;
        const bool selected = i == menuRow;
        const char* animation = selected ? selectAnimation : normalAnimation;
        if (pose)
            entry.SeekAnimation(animation, kCameraAnimationEnd);
        else
            entry.PlayAnimation(animation, kCameraSpeed, true);
        entry.SetPaneVisible("MENU_select_prg", selected);
        entry.SetPaneVisible("MENU_normal_prg", !selected);
        const int32_t item = m_menuItems[i];
        const char* const* names = tab == 0                                 ? Tables::kEquipEntries[item]
                                   : item == kItemFilm && camera2           ? Tables::kCamera2FunctionsEntry
                                                                            : Tables::kLevelUpEntries[item];
        SetPartPaneTexture(&entry, "fnt_film_normal", names[0]);
        SetPartPaneTexture(&entry, "fnt_film_select", names[1]);
        SetPartPaneTexture(&entry, "fnt_film_select_00", names[1]);
    }
}

void LayoutInventoryCamera::HighlightTabs(int32_t tab)
{
    for (int32_t t = 0; t < 2; ++t) {
        m_tabs[t].SetPaneVisible("tab_select", t == tab);
        m_tabs[t].SetPaneVisible("tab_normal", t != tab);
    }
}

void LayoutInventoryCamera::Open(int32_t tab, int32_t menuRow, int32_t listColumn, int32_t listRow, int32_t itemType)
{
    m_mode = kOpening;
    m_cursorInMenu = true;
    m_menuRow = menuRow;
    m_page = PageOf(tab, itemType);
    StoreCursors(listColumn, listRow);
    m_base.PlayAnimation("BASE_IN", kCameraSpeed, true);
    m_baseCopy.PlayAnimation("hamon_loop", kCameraSpeed, true);
    const bool camera2 = MissionKind() == kCamera2Mission;
    m_base.SetPaneVisible("G_img_camera1", !camera2);
    m_base.SetPaneVisible("G_img_camera2", camera2);
    for (LayoutObject& copy : m_menuCopy)
        copy.PlayAnimation("MENU_SELECT_LOOP", kCameraSpeed, true);
    FillMenuColumn(tab, menuRow, "MENU_SELECT_IN", "MENU_NORMAL_IN", false);
    m_tabHeader.PlayAnimation("IN", kCameraSpeed, true);
    m_tabHeaderCopy.PlayAnimation("arrow_loop", kCameraSpeed, true);
    for (int32_t t = 0; t < 2; ++t) {
        m_tabs[t].PlayAnimation("IN_tab", kCameraSpeed, true);
        m_tabCopy[t].PlayAnimation("tab_cursor_loop", kCameraSpeed, true);
    }
    HighlightTabs(tab);
    FillPage(false, false, true);
}

void LayoutInventoryCamera::ChangeTab(int32_t tab, int32_t menuRow, int32_t listColumn, int32_t listRow,
                                      int32_t itemType)
{
    m_mode = kSwitching;
    m_menuRow = menuRow;
    m_page = PageOf(tab, itemType);
    StoreCursors(listColumn, listRow);
    m_base.PlayAnimation("BASE_FI", kCameraSpeed, true);
    FillMenuColumn(tab, menuRow, "MENU_SELECT_FI", "MENU_NORMAL_FI", false);
    HighlightTabs(tab);
    FillPage(true, false, true);
}

void LayoutInventoryCamera::MoveMenuCursor(int32_t menuRow, int32_t listColumn, int32_t listRow, int32_t itemType)
{
    m_mode = kSwitching;
    m_menuRow = menuRow;
    m_page = PageOf(m_page > kParts ? 1 : 0, itemType);
    StoreCursors(listColumn, listRow);
    for (int32_t i = 0; i < m_menuCount; ++i) {
        const bool selected = i == menuRow;
        m_menu[i].SeekAnimation(selected ? "MENU_SELECT_FI" : "MENU_NORMAL_FI", kCameraAnimationEnd);
        m_menu[i].SetPaneVisible("MENU_select_prg", selected);
        m_menu[i].SetPaneVisible("MENU_normal_prg", !selected);
    }
    FillPage(true, true, true);
}

void LayoutInventoryCamera::RebuildMenuColumn(int32_t menuRow)
{
    m_menuRow = menuRow;
    FillMenuColumn(0, menuRow, "MENU_SELECT_FI", "MENU_NORMAL_FI", true);
}

void LayoutInventoryCamera::Close()
{
    m_mode = kClosing;
    m_base.PlayAnimation("BASE_OUT", kCameraSpeed, true);
    for (int32_t i = 0; i < kMenuEntries; ++i)
        m_menu[i].PlayAnimation(i == m_menuRow ? "MENU_SELECT_OUT" : "MENU_NORMAL_OUT", kCameraSpeed, true);
    m_tabHeader.PlayAnimation("OUT", kCameraSpeed, true);
    for (LayoutObject& tab : m_tabs)
        tab.PlayAnimation("OUT_tab", kCameraSpeed, true);
    switch (m_page) {
    case kFilm:
        for (LayoutObject& row : m_film)
            row.PlayAnimation("FILM_NORMAL_OUT", kCameraSpeed, true);
        break;
    case kLensSlots:
    case kLensList:
        for (LayoutObject& slot : m_slots)
            slot.PlayAnimation("LENS_SET_OUT", kCameraSpeed, true);
        for (LayoutObject& part : m_lensList)
            part.PlayAnimation("LENS_LIST_OUT", kCameraSpeed, true);
        break;
    case kParts:
        for (LayoutObject& part : m_parts)
            part.PlayAnimation("PARTS_NORMAL_OUT", kCameraSpeed, true);
        break;
    case kCameraFunctions:
        for (LayoutObject& row : m_functions)
            row.PlayAnimation("SEINO_NORMAL_OUT", kCameraSpeed, true);
        break;
    default:
        for (LayoutObject& row : m_lensRows)
            row.PlayAnimation("LENS_NORMAL_OUT", kCameraSpeed, true);
        m_scrollBar.Hide();
        break;
    }
}

void LayoutInventoryCamera::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_mode == kClosed || GetLayoutInstance() == nullptr)
        return;
    QueueInstance(frame, GetPartSlot(0));
    QueueInstance(frame, GetPartSlot(1));
    QueueInstance(frame, GetLayoutInstance());
    QueueInstance(frame, GetPartSlot(2));
    QueueInstance(frame, GetPartSlot(3));
}

LayoutInventoryCamera* GetLayoutInventoryCamera()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutInventoryCamera>(LayoutInventoryCamera::kKind) : nullptr;
}

}  // namespace Layout
