// The loadout panel of the mission select layout: the item rows, their
// counts and costs, the points and the start row.
#include <algorithm>
#include <iterator>

#include "item/inventory/item_state.h"
#include "layout/text/format_text.h"
#include "layout/mission_select/layout_mission_select.h"
#include "layout/mission_select/mission_select_texts.h"
#include "layout/message/msg_manager.h"

namespace Layout {
namespace {

constexpr float kLoadoutSpeed = 1.0f;
constexpr int32_t kLoadoutNumberCapacity = 32;
constexpr int32_t kLoadoutArrowShown = 255;
constexpr int32_t kLoadoutArrowHidden = 0;
constexpr int32_t kLoadoutStartHelp = 593;
constexpr int32_t kLoadoutPointsLabel = 600;
constexpr int32_t kLoadoutCostLabel = 601;
constexpr int32_t kLoadoutDifficultyHelps[] = {594, 595, 597, 21278};
constexpr int32_t kLoadoutDifficultyLabels[] = {86, 87, 89, 21281};
constexpr int32_t kLoadoutQuickStartLabel = 589;
constexpr int32_t kLoadoutListHelp = 592;

const Item::ItemState& LoadoutItems()
{
    return *Item::ItemState::GetInstance();
}

int32_t LoadoutDifficultyText(const int32_t (&texts)[4], int32_t difficulty)
{
    return difficulty >= 0 && difficulty < static_cast<int32_t>(std::size(texts)) ? texts[difficulty] : texts[0];
}

void SetLoadoutNumber(LayoutObject* handle, const char* pane, int32_t value)
{
    char16_t text[kLoadoutNumberCapacity] = {};
    FormatText(text, kLoadoutNumberCapacity, u"%d", value);
    handle->SetText(pane, text, -1);
}

void SetLoadoutCost(LayoutObject* handle, const char* pane, int32_t cost)
{
    char16_t text[kLoadoutNumberCapacity] = {};
    FormatCost(text, kLoadoutNumberCapacity, cost);
    handle->SetText(pane, text, -1);
}

}  // namespace

void LayoutMissionSelect::ResetItemList()
{
    m_itemCount = 0;
    std::fill(std::begin(m_items), std::end(m_items), kNoItem);
    std::fill(std::begin(m_chosen), std::end(m_chosen), 0);
    std::fill(std::begin(m_free), std::end(m_free), 0);
}

void LayoutMissionSelect::AddItemRow(int32_t slot, int32_t freeCount)
{
    if (m_itemCount >= kItemSlots || slot < 0 || slot >= kItemSlots)
        return;
    m_items[m_itemCount++] = slot;
    m_chosen[slot] = freeCount;
    m_free[slot] = freeCount;
}

int32_t LayoutMissionSelect::GetChosenCount(int32_t slot) const
{
    return slot >= 0 && slot < kItemSlots ? m_chosen[slot] : 0;
}

int32_t LayoutMissionSelect::GetPurchaseTotal() const
{
    const int32_t difficulty = LoadoutDifficulty(m_difficulty);
    int32_t total = 0;
    for (int32_t i = 0; i < m_itemCount; ++i) {
        const int32_t slot = m_items[i];
        total += (m_chosen[slot] - m_free[slot]) * LoadoutItems().GetItemValue(slot, difficulty);
    }
    return total;
}

int32_t LayoutMissionSelect::CursorItemSlot() const
{
    return m_itemCursor >= 0 && m_itemCursor < m_itemCount ? m_items[m_itemCursor] : kNoItem;
}

void LayoutMissionSelect::OpenDetail(int32_t panelRow, int32_t difficulty)
{
    m_difficulty = difficulty;
    m_state = kDetailOpening;
    m_main.PlayAnimation("msn_change_window", kLoadoutSpeed, true);
    const bool quick = GetStartPointKind(CursorStartPoint()) == kQuickStartKind;
    m_main.SetPaneVisible("msn_start_quick", quick);
    for (const char* pane : {"msn_line", "TextBox_53", "TextBox_56", "opt_arrow_normal_L", "opt_arrow_normal_R"})
        m_main.SetPaneVisible(pane, !quick);
    m_window.PlayAnimation("CHANGE_TEXT_02", kLoadoutSpeed, true);
    if (quick) {
        m_window.SetMessageText("Text_00", kLoadoutStartHelp, false);
        m_main.SetMessageText("TextBox_21", kLoadoutQuickStartLabel, false);
        m_quickStart.PlayAnimation("loop_quick_start", kLoadoutSpeed, true);
    } else {
        m_window.SetMessageText("Text_00", LoadoutDifficultyText(kLoadoutDifficultyHelps, difficulty), false);
        m_main.SetPaneVisible("opt_arrow_on", false);
        m_main.SetPaneVisible("opt_arrow_on_0000", false);
        m_main.SetMessageText("TextBox_56", LoadoutDifficultyText(kLoadoutDifficultyLabels, difficulty), false);
        m_difficultyText.PlayAnimation("msn_diff_text_on", kLoadoutSpeed, true);
    }
    m_caption.PlayAnimation("CHANGE", kLoadoutSpeed, true);
    SetCaption(true);
    m_panelRow = panelRow;
    m_secondBar.SetShown(false);
    m_loadoutBar.SetShown(true);
}

void LayoutMissionSelect::SetDifficulty(int32_t difficulty, bool toLeft)
{
    m_difficulty = difficulty;
    m_main.SetMessageText("TextBox_56", LoadoutDifficultyText(kLoadoutDifficultyLabels, difficulty), false);
    m_main.PlayAnimation(toLeft ? "msn_diff_arrow_L" : "msn_diff_arrow_R", kLoadoutSpeed, true);
    m_main.SetPaneVisible("opt_arrow_on", toLeft);
    m_main.SetPaneVisible("opt_arrow_on_0000", !toLeft);
    m_window.SetMessageText("Text_00", LoadoutDifficultyText(kLoadoutDifficultyHelps, difficulty), false);
}

void LayoutMissionSelect::CloseDetail()
{
    m_state = kDetailClosing;
    m_main.PlayAnimation("msn_change_window_reverse", kLoadoutSpeed, true);
    m_window.PlayAnimation("CHANGE_TEXT_02", kLoadoutSpeed, true);
    m_window.SetMessageText("Text_00", kLoadoutListHelp, false);
    m_caption.PlayAnimation("CHANGE", kLoadoutSpeed, true);
    SetCaption(true);
}

void LayoutMissionSelect::ShowItemCursors()
{
    for (int32_t j = 0; j < kItemRows; ++j)
        m_itemCursors[j].SetVisible(j == m_itemWindowRow);
    m_itemCursors[kItemRows].SetVisible(false);
}

void LayoutMissionSelect::SetItemHelp()
{
    m_window.SetMessageText("Text_00", LoadoutItems().GetItemDescriptionTextId(CursorItemSlot()), false);
}

void LayoutMissionSelect::OpenItems(int32_t cursor)
{
    m_state = kItemsOpening;
    m_itemCursor = cursor;
    m_itemWindowRow = std::max(m_itemWindowRow, 0);
    m_main.PlayAnimation("msn_item_in", kLoadoutSpeed, true);
    RefreshItemRows();
    RefreshPoints();
    for (LayoutObject& row : m_itemRows) {
        row.SetPaneVisible("opt_arrow_on_0001", false);
        row.SetPaneVisible("opt_arrow_on_0002", false);
    }
    ShowItemCursors();
    m_window.PlayAnimation("CHANGE_TEXT_02", kLoadoutSpeed, true);
    SetItemHelp();
    m_caption.PlayAnimation("CHANGE", kLoadoutSpeed, true);
    SetCaption(false);
    m_loadoutBar.SetRange(kItemRows, m_itemCount, m_itemCursor, m_itemWindowRow);
    m_difficultyText.PlayAnimation("msn_diff_text_off", kLoadoutSpeed, true);
    m_main.SetPaneVisible("opt_arrow_normal_L", false);
    m_main.SetPaneVisible("opt_arrow_normal_R", false);
    for (LayoutObject& itemCursor : m_itemCursors)
        itemCursor.PlayAnimation("loop_list_item", kLoadoutSpeed, true);
}

void LayoutMissionSelect::RefreshItemRows()
{
    for (LayoutObject& row : m_itemRows)
        row.SetVisible(false);
    m_itemWindowRow = std::min(m_itemWindowRow, m_itemCursor);
    const int32_t visible = std::min(m_itemCount, kItemRows);
    const int32_t excess = m_itemCursor - m_itemWindowRow + visible - m_itemCount;
    if (excess > 0)
        m_itemWindowRow += excess;
    for (int32_t k = 0; k < visible; ++k) {
        const int32_t index = m_itemCursor - m_itemWindowRow + k;
        if (index >= 0 && index < m_itemCount)
            FillItemRow(k, m_items[index], k == m_itemWindowRow);
    }
}

void LayoutMissionSelect::FillItemRow(int32_t row, int32_t slot, bool selected)
{
    LayoutObject& handle = m_itemRows[row];
    handle.SetVisible(true);
    handle.SetMessageText("TextBox_item_name", LoadoutItems().GetItemNameTextId(slot), false);
    SetLoadoutNumber(&handle, "TextBox_buy_count", m_chosen[slot]);
    const int32_t price = LoadoutItems().GetItemValue(slot, LoadoutDifficulty(m_difficulty));
    SetLoadoutCost(&handle, "TextBox_buy_count_00", price * (m_chosen[slot] - m_free[slot]));
    const bool lower = selected && m_chosen[slot] > m_free[slot];
    const bool raise = selected && m_chosen[slot] < LoadoutItems().GetItemMaxCount(slot) &&
                       LoadoutItems().GetPoints() - GetPurchaseTotal() >= price;
    handle.SetPaneAlpha("opt_arrow_normal_L_00", lower ? kLoadoutArrowShown : kLoadoutArrowHidden);
    handle.SetPaneAlpha("opt_arrow_normal_R_00", raise ? kLoadoutArrowShown : kLoadoutArrowHidden);
}

void LayoutMissionSelect::RefreshPoints()
{
    m_main.SetMessageText("TextBox_58", kLoadoutPointsLabel, false);
    m_main.SetMessageText("TextBox_60", kLoadoutCostLabel, false);
    SetLoadoutNumber(&m_main, "TextBox_59", LoadoutItems().GetPoints());
    SetLoadoutCost(&m_main, "TextBox_61", GetPurchaseTotal());
}

void LayoutMissionSelect::MoveItemCursor(int32_t cursor, bool movedUp, bool wrapped)
{
    m_itemCursor = cursor;
    if (!movedUp)
        m_itemWindowRow = wrapped ? 0 : std::min(m_itemWindowRow + 1, kItemRows - 1);
    else
        m_itemWindowRow = wrapped ? std::min(m_itemCount, kItemRows) - 1 : std::max(m_itemWindowRow - 1, 0);
    ShowItemCursors();
    RefreshItemRows();
    SetItemHelp();
    m_loadoutBar.SetPosition(m_itemCursor, m_itemWindowRow);
}

bool LayoutMissionSelect::ChangeItemCount(int32_t count, bool toLeft)
{
    const int32_t slot = CursorItemSlot();
    if (slot == kNoItem || count < m_free[slot] || count > LoadoutItems().GetItemMaxCount(slot))
        return false;
    const int32_t old = m_chosen[slot];
    m_chosen[slot] = count;
    if (LoadoutItems().GetPoints() < GetPurchaseTotal()) {
        m_chosen[slot] = old;
        return false;
    }
    RefreshItemRows();
    RefreshPoints();
    if (m_itemWindowRow >= 0 && m_itemWindowRow < kItemRows) {
        LayoutObject& row = m_itemRows[m_itemWindowRow];
        row.PlayAnimation(toLeft ? "msn_arrow_item_L" : "msn_arrow_item_R", kLoadoutSpeed, true);
        row.SetPaneVisible("opt_arrow_on_0001", toLeft);
        row.SetPaneVisible("opt_arrow_on_0002", !toLeft);
    }
    return true;
}

void LayoutMissionSelect::SelectStartRow()
{
    m_itemWindowRow = kItemRows - 1;
    m_itemCursor = m_itemCount - 1;
    for (int32_t j = 0; j < kItemRows; ++j)
        m_itemCursors[j].SetVisible(false);
    m_itemCursors[kItemRows].SetVisible(true);
    RefreshItemRows();
    m_window.SetMessageText("Text_00", kLoadoutStartHelp, false);
    for (LayoutObject& row : m_itemRows) {
        row.SetPaneAlpha("opt_arrow_normal_L_00", kLoadoutArrowHidden);
        row.SetPaneAlpha("opt_arrow_normal_R_00", kLoadoutArrowHidden);
    }
    m_loadoutBar.SetPosition(m_itemCursor, m_itemWindowRow);
    m_itemWindowRow = kStartRow;
}

void LayoutMissionSelect::CloseItems()
{
    m_state = kItemsClosing;
    m_main.PlayAnimation("msn_plot_in", kLoadoutSpeed, true);
    m_window.PlayAnimation("CHANGE_TEXT_02", kLoadoutSpeed, true);
    m_window.SetMessageText("Text_00", LoadoutDifficultyText(kLoadoutDifficultyHelps, m_difficulty), false);
    m_caption.PlayAnimation("CHANGE", kLoadoutSpeed, true);
    SetCaption(true);
    m_difficultyText.PlayAnimation("msn_diff_text_on", kLoadoutSpeed, true);
    m_main.SetPaneVisible("opt_arrow_normal_L", true);
    m_main.SetPaneVisible("opt_arrow_normal_R", true);
}

}  // namespace Layout
