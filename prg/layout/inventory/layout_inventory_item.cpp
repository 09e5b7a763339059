#include "layout/inventory/layout_inventory_item.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "item/inventory/item_state.h"
#include "layout/text/format_text.h"
#include "layout/screen_data/hint_photo_data_manager.h"
#include "layout/inventory/caption_text.h"
#include "layout/inventory/part_texture.h"
#include "layout/inventory/list_window.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/layout_menu_services.h"

namespace Layout {
namespace {

using Game::Baggage::BaggageManager;

constexpr float kItemSpeed = 1.0f;
constexpr int32_t kItemDrawLayer = 7;
constexpr int32_t kItemEmptySlot = -1;
constexpr float kItemRowSpacing = 68.0f;
// Shown tabs sit side by side this far apart.
constexpr float kItemTabSpacing = 330.0f;
constexpr float kItemScrollTrack = 450.0f;
constexpr int32_t kItemScrollPart = 13;
constexpr int32_t kItemTabBarPart = 7;
constexpr int32_t kItemFirstTabPart = 8;
constexpr int32_t kItemTabBarKind = 133;
constexpr int32_t kItemScrollFrameKind = 134;
constexpr int32_t kItemScrollThumbKind = 135;
constexpr int32_t kItemCapacities[LayoutInventoryItem::kTabCount] = {27, 310, 310, 45, 101};
constexpr const char* kItemTabTextures[LayoutInventoryItem::kTabCount][2] = {
    {"fnt_tab_item_normal", "fnt_tab_item_select"},
    {"fnt_tab_yosuga_normal", "fnt_tab_yosuga_select"},
    {"fnt_tab_collection_normal", "fnt_tab_collection_select"},
    {"fnt_tab_movie_normal", "fnt_tab_movie_select"},
    {"fnt_tab_memo_normal", "fnt_tab_memo_select"},
};
// The tabs of survey-camera mode, by tab argument.
constexpr int32_t kSurveyTabs[] = {LayoutInventoryItem::kTabCollection, LayoutInventoryItem::kTabMemos};
// The default film's slot: its count reads message 80, in the normal colour.
constexpr int32_t kDefaultFilmSlot = 4;
constexpr int32_t kNoCountMessage = 80;
constexpr int32_t kItemNumberCapacity = 32;
// Item kinds that can be decided: consumables and films.
constexpr int32_t kConsumableKind = 0;
constexpr int32_t kFilmKind = 2;
// Collection kinds that can be decided, by tab.
constexpr int32_t kYosugaDecidable[] = {1, 3};
constexpr int32_t kCollectionDecidable[] = {1, 3, 4, 6};
// Collection kinds with a picture frame of their own.
constexpr int32_t kPhotoCollectionKind = 1;
constexpr int32_t kHintCollectionKind = 3;
constexpr int32_t kItemCaptionDecide = 46;
constexpr int32_t kItemCaptionBack = 44;
constexpr int32_t kItemNoMessage = 0;
// Frames of the preview.
constexpr const char* kPreviewFrames[] = {"G_base_preview", "item_ALL",        "photo_ALL",
                                          "movie_ALL",      "hinto_photo_ALL", "hinto_photo_ALL_tate"};
// Panes that take the picture.
constexpr const char* kItemPicturePanes[] = {"ex_img_item"};
constexpr const char* kCollectionPicturePanes[] = {"ex_img_item",          "ex_img_photo",
                                                   "ITEM_PHOTO_HINT_2A_00", "ITEM_PHOTO_HINT_2A_1",
                                                   "ITEM_PHOTO_HINT_2A_1_01", "ITEM_PHOTO_HINT_2A_1_02"};
constexpr const char* kMoviePicturePanes[] = {"ex_img_movie"};
constexpr const char* kAllPicturePanes[] = {"ex_img_item",           "ex_img_photo",         "ex_img_movie",
                                            "ITEM_PHOTO_HINT_2A_00", "ITEM_PHOTO_HINT_2A_1", "ITEM_PHOTO_HINT_2A_1_01",
                                            "ITEM_PHOTO_HINT_2A_1_02"};

const BaggageManager& ItemBaggage()
{
    return *BaggageManager::GetInstance();
}

template <size_t N>
bool ItemTabContains(const int32_t (&values)[N], int32_t value)
{
    return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

void SetItemPreviewFrames(LayoutObject* main, std::initializer_list<const char*> shown)
{
    for (const char* frame : kPreviewFrames)
        main->SetPaneVisible(frame, std::find(shown.begin(), shown.end(), frame) != shown.end());
}

}  // namespace

void LayoutInventoryItem::Setup()
{
    m_state = kClosed;
    for (int32_t t = 0; t < kTabCount; ++t) {
        std::fill(std::begin(m_lists[t]), std::end(m_lists[t]), kItemCapacities[t]);
        m_counts[t] = 0;
        m_selected[t] = 0;
        m_cursorRows[t] = -1;
    }
    drawPriority = kItemDrawLayer;
    LayoutInstance* instance = GetLayoutInstance();
    const void* context = LayoutFrameContext();
    m_main.Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    for (int32_t i = 0; i < kRows; ++i) {
        m_rows[i].Setup(instance, context, kHandlePart, "LIST_prg", nullptr, i, nullptr, nullptr);
        m_rows[i].SetPanePosition(0.0f, -kItemRowSpacing * static_cast<float>(i), nullptr);
        for (const char* pane : {"sfnt_item_name_prg", "sfnt_x_prg", "sfnt_number_prg", "G_list_select", "G_fnt_new_00"})
            m_rows[i].AddPane(pane);
        m_rowColour[i].CopyFrom(m_rows[i]);
        m_rowCursor[i].CopyFrom(m_rows[i]);
        m_rowNew[i].CopyFrom(m_rows[i]);
    }
    m_main.SetPaneVisible("LIST_prg", false);
    LayoutInstance* tabBar = GetPartSlot(LayoutManager::FindVariantIndex(kKind, kItemTabBarKind));
    m_tabBar.Setup(tabBar, context, kHandleFollower, "cmn_tab", nullptr, kItemTabBarPart, nullptr, instance);
    for (const char* pane : {"G_arrow", "G_arrow_00", "G_arrow_01"})
        m_tabBar.AddPane(pane);
    m_tabBarArrow.CopyFrom(m_tabBar);
    for (int32_t t = 0; t < kTabCount; ++t) {
        m_tabs[t].Setup(tabBar, context, kHandlePartFollower, "cmn_tab", "TAB_prg", kItemFirstTabPart + t, nullptr,
                        instance);
        for (const char* pane : {"G_tab_cursor", "G_tab_cursor_00", "G_fnt_new"})
            m_tabs[t].AddPane(pane);
        m_tabCursor[t].CopyFrom(m_tabs[t]);
        m_tabNew[t].CopyFrom(m_tabs[t]);
    }
    m_tabBar.SetPaneVisible("TAB_prg", false);
    m_tabBar.SetPaneVisible("G_arrow_01", false);
    m_scrollBar.Setup(instance, context, "cmn_scroll", "cmn_scroll_move", kItemScrollTrack,
                      GetPartSlot(LayoutManager::FindVariantIndex(kKind, kItemScrollFrameKind)),
                      GetPartSlot(LayoutManager::FindVariantIndex(kKind, kItemScrollThumbKind)), kItemScrollPart);
}

void LayoutInventoryItem::Cleanup()
{
    ClearTabs();
    m_scrollBar.Reset();
    // One release for the one load this layout asked for.
    ReleasePreview(m_previewKind);
    m_previewKind = -1;
    m_previewState = kPreviewNone;
    m_state = kClosed;
}

void LayoutInventoryItem::AddEntry(int32_t tab, int32_t entry)
{
    if (m_counts[tab] < kItemCapacities[tab])
        m_lists[tab][m_counts[tab]++] = entry;
}

void LayoutInventoryItem::ClearTabs()
{
    for (int32_t t = 0; t < kTabCount; ++t) {
        m_counts[t] = 0;
        std::fill(std::begin(m_lists[t]), std::end(m_lists[t]), kItemCapacities[t]);
    }
}

int32_t LayoutInventoryItem::TabOf(int32_t argument) const
{
    if (m_surveyMode)
        return argument >= 0 && argument < 2 ? kSurveyTabs[argument] : m_tab;
    return argument >= 0 && argument < kTabCount ? argument : m_tab;
}

bool LayoutInventoryItem::IsTabShown(int32_t tab) const
{
    return !m_surveyMode || ItemTabContains(kSurveyTabs, tab);
}

int32_t LayoutInventoryItem::GetSelectedEntry() const
{
    const int32_t index = m_selected[m_tab];
    return index >= 0 && index < m_counts[m_tab] ? m_lists[m_tab][index] : kItemEmptySlot;
}

int32_t LayoutInventoryItem::VisibleRows() const
{
    return std::min(m_counts[m_tab], kRows);
}

bool LayoutInventoryItem::HasUnseen(int32_t tab) const
{
    const BaggageManager& baggage = ItemBaggage();
    for (int32_t i = 0; i < m_counts[tab]; ++i) {
        const int32_t entry = m_lists[tab][i];
        const bool seen = tab == kTabItems    ? baggage.IsItemSeen(entry)
                          : tab == kTabMovies ? baggage.IsMovieSeen(entry)
                          : tab == kTabMemos  ? baggage.IsMemoSeen(entry)
                                              : baggage.IsCollectionSeen(entry);
        if (!seen)
            return true;
    }
    return false;
}

void LayoutInventoryItem::ShowTabs()
{
    int32_t position = 0;
    for (int32_t t = 0; t < kTabCount; ++t) {
        const bool shown = IsTabShown(t);
        m_tabs[t].SetVisible(shown);
        m_tabCursor[t].SetVisible(shown);
        m_tabNew[t].SetVisible(shown);
        if (!shown)
            continue;
        m_tabs[t].SetPanePosition(kItemTabSpacing * static_cast<float>(position), 0.0f, nullptr);
        SetPartPaneTexture(&m_tabs[t], "fnt_tab_memo_normal", kItemTabTextures[t][0]);
        SetPartPaneTexture(&m_tabs[t], "fnt_tab_memo_select", kItemTabTextures[t][1]);
        m_tabs[t].PlayAnimation("IN_tab", kItemSpeed, true);
        m_tabCursor[t].PlayAnimation("tab_cursor_loop", kItemSpeed, true);
        m_tabNew[t].PlayAnimation("new_loop", kItemSpeed, true);
        m_tabs[t].SetPaneVisible("New", HasUnseen(t));
        ++position;
    }
    HighlightTabs();
}

void LayoutInventoryItem::HighlightTabs()
{
    // The current tab's position among the shown tabs.
    const int32_t current = m_surveyMode ? (m_tab == kTabMemos ? 1 : 0) : m_tab;
    int32_t position = 0;
    for (int32_t t = 0; t < kTabCount; ++t) {
        if (!IsTabShown(t))
            continue;
        m_tabs[t].SetPaneVisible("tab_select", position == current);
        m_tabs[t].SetPaneVisible("tab_normal", position != current);
        ++position;
    }
}

void LayoutInventoryItem::Open(int32_t tabArgument, int32_t selected)
{
    m_state = kOpening;
    m_tab = TabOf(tabArgument);
    m_selected[m_tab] = selected;
    if (m_cursorRows[m_tab] < 0)
        m_cursorRows[m_tab] = 0;
    m_main.PlayAnimation("IN", kItemSpeed, true);
    RefreshList();
    UpdatePreview();
    for (int32_t i = 0; i < VisibleRows(); ++i) {
        m_rows[i].PlayAnimation("IN_list", kItemSpeed, true);
        m_rowNew[i].PlayAnimation("new_loop", kItemSpeed, true);
    }
    Highlight();
    m_tabBar.PlayAnimation("IN", kItemSpeed, true);
    m_tabBarArrow.PlayAnimation("arrow_loop", kItemSpeed, true);
    ShowTabs();
    m_tabBar.SetPaneVisible("G_arrow_00", !m_surveyMode);
    m_tabBar.SetPaneVisible("G_arrow_01", m_surveyMode);
    m_scrollBar.SetRange(kRows, m_counts[m_tab], m_selected[m_tab], m_cursorRows[m_tab]);
    m_scrollBar.Show();
}

void LayoutInventoryItem::SelectTab(int32_t tabArgument, int32_t selected)
{
    m_tab = TabOf(tabArgument);
    if (m_cursorRows[m_tab] < 0)
        m_cursorRows[m_tab] = 0;
    HighlightTabs();
    m_selected[m_tab] = selected;
    RefreshList();
    UpdatePreview();
    m_main.PlayAnimation("RE_IN", kItemSpeed, true);
    for (int32_t i = 0; i < VisibleRows(); ++i)
        m_rows[i].PlayAnimation("RE_IN_list", kItemSpeed, true);
    Highlight();
    m_scrollBar.SetRange(kRows, m_counts[m_tab], m_selected[m_tab], m_cursorRows[m_tab]);
    m_scrollBar.PlayChange();
}

void LayoutInventoryItem::MoveCursor(int32_t selected, bool movedUp, bool wrapped)
{
    m_selected[m_tab] = selected;
    m_cursorRows[m_tab] = MoveWindowRow(m_cursorRows[m_tab], m_counts[m_tab], kRows, movedUp, wrapped);
    RefreshList();
    UpdatePreview();
    m_main.PlayAnimation("FI_still", kItemSpeed, true);
    Highlight();
    m_scrollBar.SetPosition(m_selected[m_tab], m_cursorRows[m_tab]);
}

void LayoutInventoryItem::SetSelectedIndex(int32_t index)
{
    m_selected[m_tab] = index;
    RefreshList();
    UpdatePreview();
    Highlight();
    m_scrollBar.SetRange(kRows, m_counts[m_tab], m_selected[m_tab], m_cursorRows[m_tab]);
}

void LayoutInventoryItem::Close()
{
    m_state = kClosing;
    m_main.PlayAnimation("OUT", kItemSpeed, true);
    for (int32_t i = 0; i < VisibleRows(); ++i)
        m_rows[i].PlayAnimation("OUT_list", kItemSpeed, true);
    m_tabBar.PlayAnimation("OUT", kItemSpeed, true);
    for (LayoutObject& tab : m_tabs)
        tab.PlayAnimation("OUT_tab", kItemSpeed, true);
    m_scrollBar.Hide();
}

void LayoutInventoryItem::Highlight()
{
    const int32_t row = m_cursorRows[m_tab];
    for (int32_t i = 0; i < VisibleRows(); ++i) {
        m_rows[i].SetPaneVisible("list_select", i == row);
        m_rows[i].SetPaneVisible("list_normal", i != row);
    }
    if (row >= 0 && row < VisibleRows())
        m_rowCursor[row].PlayAnimation("list_cursor_loop", kItemSpeed, true);
}

void LayoutInventoryItem::RefreshList()
{
    for (LayoutObject& row : m_rows)
        row.SetVisible(false);
    const int32_t n = m_counts[m_tab];
    // A selection outside the list would open the window before its first
    // entry.
    const int32_t s = ClampWindowSelection(m_selected[m_tab], n);
    m_selected[m_tab] = s;
    const int32_t r = ClampWindowRow(s, m_cursorRows[m_tab], n, kRows);
    m_cursorRows[m_tab] = r;
    const int32_t v = VisibleRows();
    const int32_t first = FirstWindowEntry(s, r);
    for (int32_t i = std::min(r, v) - 1; i >= 0; --i)
        FillRow(i, m_lists[m_tab][first + i]);
    for (int32_t i = r; i < v; ++i)
        FillRow(i, m_lists[m_tab][first + i]);
}

void LayoutInventoryItem::FillRow(int32_t row, int32_t entry)
{
    const BaggageManager& baggage = ItemBaggage();
    LayoutObject& handle = m_rows[row];
    handle.SetVisible(true);
    if (m_tab == kTabItems) {
        handle.SetPaneVisible("list_item", true);
        handle.SetPaneVisible("list_text", false);
        handle.SetPaneVisible("sfnt_unlock_cost", false);
        handle.SetPaneVisible("sfnt_unlock_pts", false);
        handle.SetPaneVisible("sfnt_item_name_prg", true);
        handle.SetMessageText("sfnt_item_name_prg", baggage.GetItemNameTextId(entry), false);
        handle.SetPaneVisible("sfnt_x_prg", false);
        handle.SetPaneVisible("sfnt_number_prg", true);
        if (entry == kDefaultFilmSlot) {
            handle.SetMessageText("sfnt_number_prg", kNoCountMessage, false);
        } else {
            char16_t count[kItemNumberCapacity] = {};
            if (FormatText(count, kItemNumberCapacity, u"%d/%d", baggage.GetItemCount(entry),
                           baggage.GetItemMaxCount(entry)) >= 0)
                handle.SetText("sfnt_number_prg", count, -1);
        }
        handle.SetPaneVisible("New", !baggage.IsItemSeen(entry));
        const bool single = entry != kDefaultFilmSlot && baggage.GetItemMaxCount(entry) == 1;
        m_rowColour[row].PlayAnimation(single ? "sfnt_coler_kakushi_yes" : "sfnt_coler_normal", kItemSpeed, true);
        return;
    }
    handle.SetPaneVisible("list_item", false);
    handle.SetPaneVisible("list_text", true);
    int32_t name = kItemNoMessage;
    bool seen = true;
    if (m_tab == kTabMovies) {
        name = baggage.GetMovieNameTextId(entry);
        seen = baggage.IsMovieSeen(entry);
    } else if (m_tab == kTabMemos) {
        name = baggage.GetMemoNameTextId(entry);
        seen = baggage.IsMemoSeen(entry);
    } else {
        name = baggage.GetCollectionNameTextId(entry);
        seen = baggage.IsCollectionSeen(entry);
    }
    handle.SetMessageText("sfnt_text_name", name, false);
    handle.SetPaneVisible("New", !seen);
    m_rowColour[row].PlayAnimation("sfnt_coler_normal", kItemSpeed, true);
}

void LayoutInventoryItem::ReleasePreview(int32_t kind)
{
    if (kind >= 0)
        GetLayoutMenuServices()->RequestReleaseLayout(kind);
}

void LayoutInventoryItem::BindPreview(int32_t kind, const char* const* panes, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        m_main.RebindChildLayout(panes[i], kind, 0);
        m_main.SetPaneVisible(panes[i], true);
    }
}

void LayoutInventoryItem::UpdatePreview()
{
    const BaggageManager& baggage = ItemBaggage();
    const int32_t entry = GetSelectedEntry();
    if (entry < 0) {
        SetItemPreviewFrames(&m_main, {});
        return;
    }
    int32_t kind = -1;
    const char* const* panes = kItemPicturePanes;
    int32_t paneCount = 1;
    switch (m_tab) {
    case kTabItems:
        SetItemPreviewFrames(&m_main, {"G_base_preview", "item_ALL"});
        kind = baggage.GetItemImageId(entry);
        break;
    case kTabYosuga:
    case kTabCollection: {
        kind = baggage.GetCollectionImageId(entry);
        panes = kCollectionPicturePanes;
        paneCount = static_cast<int32_t>(std::size(kCollectionPicturePanes));
        const int32_t collectionKind = baggage.GetCollectionKind(entry);
        if (collectionKind == kPhotoCollectionKind)
            SetItemPreviewFrames(&m_main, {"G_base_preview", "photo_ALL"});
        else if (collectionKind == kHintCollectionKind)
            SetItemPreviewFrames(&m_main, {"G_base_preview", HintPhotoDataManager::FindPhoto(kind).turned
                                                      ? "hinto_photo_ALL_tate"
                                                      : "hinto_photo_ALL"});
        else
            SetItemPreviewFrames(&m_main, {"G_base_preview", "item_ALL"});
        break;
    }
    case kTabMovies:
        SetItemPreviewFrames(&m_main, {"G_base_preview", "movie_ALL"});
        kind = baggage.GetMovieImageId(entry);
        panes = kMoviePicturePanes;
        break;
    default:
        SetItemPreviewFrames(&m_main, {"G_base_preview", "item_ALL"});
        kind = baggage.GetMemoImageId(entry);
        break;
    }
    const int32_t previous = m_previewKind;
    // Another entry with the same picture while it is still on its way:
    // releasing and asking again would queue an unload and a load of the
    // same kind together.
    if (kind == previous && (m_previewState == kPreviewLoading || m_previewState == kPreviewWaiting))
        return;
    m_previewKind = kind;
    LayoutMenuServices* services = GetLayoutMenuServices();
    if (services->IsLayoutLoaded(kind)) {
        BindPreview(kind, panes, paneCount);
        m_previewState = kPreviewShown;
        if (previous >= 0 && previous != kind)
            ReleasePreview(previous);
        return;
    }
    // The panes would still show the previous kind's texture while that
    // kind is released: their bindings go first.
    for (int32_t i = 0; i < paneCount; ++i) {
        m_main.ClearPaneTexture(panes[i], 0);
        m_main.SetPaneVisible(panes[i], false);
    }
    ReleasePreview(previous);
    if (services->IsLayoutLoading()) {
        m_previewState = kPreviewWaiting;
    } else {
        services->RequestLoadLayout(kind, true);
        m_previewState = kPreviewLoading;
    }
}

int32_t LayoutInventoryItem::GetSelectedMessageId() const
{
    const int32_t entry = GetSelectedEntry();
    if (entry < 0)
        return kItemNoMessage;
    const BaggageManager& baggage = ItemBaggage();
    switch (m_tab) {
    case kTabItems:
        return baggage.GetItemDescriptionTextId(entry);
    case kTabMovies:
        return baggage.GetMovieDescriptionTextId(entry);
    case kTabMemos:
        return baggage.GetMemoDescriptionTextId(entry);
    default:
        return baggage.GetCollectionDescriptionTextId(entry);
    }
}

bool LayoutInventoryItem::IsDecidable() const
{
    const int32_t entry = GetSelectedEntry();
    if (entry < 0)
        return false;
    const BaggageManager& baggage = ItemBaggage();
    switch (m_tab) {
    case kTabItems: {
        const int32_t kind = baggage.GetItemCategory(entry);
        return kind == kConsumableKind || kind == kFilmKind;
    }
    case kTabYosuga:
        return ItemTabContains(kYosugaDecidable, baggage.GetCollectionKind(entry));
    case kTabCollection:
        return ItemTabContains(kCollectionDecidable, baggage.GetCollectionKind(entry));
    default:
        return true;
    }
}

const char16_t* LayoutInventoryItem::BuildCaption() const
{
    CaptionText caption;
    caption.Append(kItemCaptionDecide);
    if (IsDecidable())
        caption.Blank().Append(kItemCaptionBack);
    return caption.Text();
}

void LayoutInventoryItem::Update()
{
    if (m_state == kClosed || GetLayoutInstance() == nullptr)
        return;
    if (m_state == kOpening && !m_main.IsAnimationPlaying())
        m_state = kIdle;
    else if (m_state == kClosing && !m_main.IsAnimationPlaying())
        m_state = kClosed;
    LayoutMenuServices* services = GetLayoutMenuServices();
    if (m_previewState == kPreviewLoading && services->IsLayoutLoaded(m_previewKind)) {
        BindPreview(m_previewKind, kAllPicturePanes, static_cast<int32_t>(std::size(kAllPicturePanes)));
        m_previewState = kPreviewShown;
    } else if (m_previewState == kPreviewWaiting && !services->IsLayoutLoading()) {
        services->RequestLoadLayout(m_previewKind, true);
        m_previewState = kPreviewLoading;
    }
    AdvanceWithParts();
    m_tabBar.UpdateAnchor();
    m_scrollBar.Update();
}

void LayoutInventoryItem::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kClosed || GetLayoutInstance() == nullptr)
        return;
    QueueInstance(frame, GetPartSlot(0));
    QueueInstance(frame, GetPartSlot(1));
    QueueInstance(frame, GetLayoutInstance());
    QueueInstance(frame, GetPartSlot(2));
    QueueInstance(frame, GetPartSlot(3));
}

LayoutInventoryItem* GetInventoryItem()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutInventoryItem>(LayoutInventoryItem::kKind) : nullptr;
}

}  // namespace Layout
