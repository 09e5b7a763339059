#include "layout/inventory/layout_inventory_ghost_list.h"

#include <algorithm>
#include <cmath>

#include "layout/text/format_text.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "layout/inventory/caption_text.h"
#include "layout/inventory/part_texture.h"
#include "layout/inventory/ghost_info_text.h"
#include "layout/inventory/list_window.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "layout/message/msg_text_ids.h"
#include "layout/layout_menu_services.h"

namespace Layout {
namespace {

constexpr float kGhostSpeed = 1.0f;
constexpr int32_t kGhostDrawLayer = 7;
constexpr int32_t kGhostEmptySlot = -1;
// Rows stack downwards this far apart (truncated per row).
constexpr float kGhostRowSpacing = 67.5f;
// Tabs sit side by side this far apart.
constexpr float kGhostTabSpacing = 263.0f;
constexpr float kGhostListTrack = 450.0f;
constexpr float kGhostInfoTrack = 109.0f;
constexpr int32_t kGhostListBarPart = 7;
constexpr int32_t kGhostInfoBarPart = 8;
constexpr int32_t kGhostScrollFrameKind = 134;
constexpr int32_t kGhostScrollThumbKind = 135;
// Header labels.
constexpr int32_t kGhostPointsLabel = 84;
constexpr int32_t kGhostPlaceTag = 768;
constexpr int32_t kGhostHighScoreTag = 895;
// Caption parts.
constexpr int32_t kGhostCaptionScroll = 76;
constexpr int32_t kGhostCaptionMovie = 77;
constexpr int32_t kGhostCaptionDecide = 46;
constexpr int32_t kGhostCaptionBack = 44;
// The movie index of a ghost without a movie.
constexpr int32_t kGhostListNoMovie = 45;
constexpr int32_t kGhostCompletePercent = 100;
constexpr int32_t kGhostNoMessage = 0;
// Locations whose room has no name of its own.
constexpr int32_t kGhostNamelessRooms[] = {1900000, 2400000, 2600000, 2700000};
constexpr int32_t kGhostNumberCapacity = 16;
constexpr char16_t kGhostNoScore[] = u"- ";
constexpr const char* kGhostTabTextures[LayoutInventoryGhostList::kTabCount][2] = {
    {"s_onryou_normal", "s_onryou_select"},
    {"s_fuyurei_normal", "s_fuyurei_select"},
    {"s_zanei_normal", "s_zanei_select"},
};
// Panes of the information panel hidden for an empty tab.
constexpr const char* kGhostInfoPanes[] = {"sfnt_ghost_name", "sfnt_place_name",   "sfnt_room_name", "sfnt_highscore_pts",
                                      "sfnt_highscore_num", "sfnt_ghost_info", "G_img_photo"};
// Shown once the photograph is loaded.
constexpr const char* kGhostPhotoShownPanes[] = {"sfnt_ghost_name",    "sfnt_place_name",    "sfnt_room_name",
                                            "sfnt_highscore_pts", "sfnt_highscore_num", "G_img_photo"};
constexpr const char* kGhostPhotoPane = "G_img_photo";

void BindGhostWhole(LayoutObject* handle, LayoutInstance* instance)
{
    handle->Setup(instance, LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

void WriteGhostNumber(LayoutObject* handle, const char* pane, int32_t value)
{
    char16_t text[kGhostNumberCapacity] = {};
    if (FormatText(text, kGhostNumberCapacity, u"%d", value) >= 0)
        handle->SetText(pane, text, -1);
}

const char16_t* GhostMessageText(int32_t id)
{
    const Message::MsgManager* messages = Message::MsgManager::GetInstance();
    return messages != nullptr ? messages->GetText(id) : nullptr;
}

GhostDataManager& GhostCatalogue()
{
    return *GhostDataManager::GetInstance();
}

}  // namespace

void LayoutInventoryGhostList::Setup()
{
    m_state = kClosed;
    m_info[0] = u'\0';
    for (int32_t t = 0; t < kTabCount; ++t) {
        std::fill(std::begin(m_lists[t]), std::end(m_lists[t]), kGhostEmptySlot);
        m_counts[t] = 0;
        m_selected[t] = 0;
        m_cursorRows[t] = -1;
    }
    m_infoLines = 0;
    m_firstInfoLine = 0;
    m_infoBarRow = -1;
    drawPriority = kGhostDrawLayer;
    LayoutInstance* instance = GetLayoutInstance();
    const void* context = LayoutFrameContext();
    BindGhostWhole(&m_list, instance);
    m_list.AddPane("R_hamon");
    for (LayoutObject* handle : {&m_header, &m_complete, &m_infoLine, &m_photoPreview, &m_ghostInfo, &m_hamon})
        BindGhostWhole(handle, instance);
    m_list.SetPaneVisible("sfnt_ghost_info", false);
    for (int32_t i = 0; i < kRows; ++i) {
        m_rows[i].Setup(instance, context, kHandlePart, "list_ALL_prg", nullptr, i, nullptr, nullptr);
        m_rows[i].SetPanePosition(0.0f, std::trunc(-kGhostRowSpacing * static_cast<float>(i)), nullptr);
    }
    m_list.SetPaneVisible("list_ALL_prg", false);
    m_infoView = false;
    for (int32_t j = 0; j < kTabCount; ++j)
        m_tabs[j].Setup(instance, context, kHandlePart, "TAB_prg", "root", j, nullptr, nullptr);
    m_list.SetPaneVisible("TAB_prg", false);
    BindGhostWhole(&m_arrow, instance);
    LayoutInstance* frame = GetPartSlot(LayoutManager::FindVariantIndex(kKind, kGhostScrollFrameKind));
    LayoutInstance* thumb = GetPartSlot(LayoutManager::FindVariantIndex(kKind, kGhostScrollThumbKind));
    m_listBar.Setup(instance, context, "Preset_cmn_scroll", "Preset_cmn_scroll_move", kGhostListTrack, frame, thumb,
                    kGhostListBarPart);
    m_infoBar.Setup(instance, context, "scroll_s", "scroll_s_move", kGhostInfoTrack, frame, thumb, kGhostInfoBarPart);
    m_listBar.SetShown(true);
    m_infoBar.SetShown(true);
    m_header.SetMessageText("sfnt_total_score_pts", kGhostPointsLabel, false);
    m_header.SetMessageText("sfnt_highscore_pts", kGhostPointsLabel, false);
    m_photoPreview.SeekAnimation("FOCUS_OFF", 1.0f);
    m_ghostInfo.SeekAnimation("FOCUS_OFF", 1.0f);
}

void LayoutInventoryGhostList::Cleanup()
{
    for (int32_t t = 0; t < kTabCount; ++t) {
        m_counts[t] = 0;
        std::fill(std::begin(m_lists[t]), std::end(m_lists[t]), kGhostEmptySlot);
    }
    m_listBar.Reset();
    m_infoBar.Reset();
    // One release for the one load this layout asked for.
    ReleasePhoto(m_photoKind);
    m_photoKind = -1;
    m_photoState = kPhotoNone;
    m_state = kClosed;
}

void LayoutInventoryGhostList::AddEntry(int32_t tab, int32_t entry)
{
    if (m_counts[tab] < kTabCapacity)
        m_lists[tab][m_counts[tab]++] = entry;
}

int32_t LayoutInventoryGhostList::EntryAt(int32_t tab, int32_t index) const
{
    return index >= 0 && index < m_counts[tab] ? m_lists[tab][index] : kGhostEmptySlot;
}

int32_t LayoutInventoryGhostList::GetSelectedGhost() const
{
    return EntryAt(m_tab, m_selected[m_tab]);
}

int32_t LayoutInventoryGhostList::VisibleRows() const
{
    return std::min(m_counts[m_tab], kRows);
}

void LayoutInventoryGhostList::ReleasePhoto(int32_t kind)
{
    if (kind >= 0)
        GetLayoutMenuServices()->RequestReleaseLayout(kind);
}

void LayoutInventoryGhostList::HighlightRows()
{
    const int32_t row = m_cursorRows[m_tab];
    for (int32_t i = 0; i < VisibleRows(); ++i) {
        m_rows[i].SetPaneVisible("G_list_select", i == row);
        m_rows[i].SetPaneVisible("G_list_normal", i != row);
    }
}

void LayoutInventoryGhostList::Open(int32_t tab, int32_t selected)
{
    m_state = kOpening;
    if (tab >= 0 && tab < kTabCount)
        m_tab = tab;
    if (m_cursorRows[m_tab] < 0)
        m_cursorRows[m_tab] = 0;
    m_selected[m_tab] = selected;
    m_list.PlayAnimation("IN", kGhostSpeed, true);
    RefreshList();
    UpdatePhoto();
    for (int32_t i = 0; i < VisibleRows(); ++i)
        m_rows[i].PlayAnimation("LIST_IN", kGhostSpeed, true);
    HighlightRows();
    m_listBar.SetRange(kRows, m_counts[m_tab], m_selected[m_tab], m_cursorRows[m_tab]);
    m_listBar.Show();
    if (m_infoBarRow < 0)
        m_infoBarRow = 0;
    for (int32_t j = 0; j < kTabCount; ++j) {
        m_tabs[j].SetVisible(true);
        m_tabs[j].SetPanePosition(kGhostTabSpacing * static_cast<float>(j), 0.0f, nullptr);
        SetPartPaneTexture(&m_tabs[j], "s_onryou_normal", kGhostTabTextures[j][0]);
        SetPartPaneTexture(&m_tabs[j], "s_onryou_select", kGhostTabTextures[j][1]);
        m_tabs[j].PlayAnimation("IN_TAB", kGhostSpeed, true);
        m_tabs[j].SetPaneVisible("tab_select", j == m_tab);
        m_tabs[j].SetPaneVisible("tab_normal", j != m_tab);
    }
    m_infoBar.SetRange(kInfoLinesShown, m_infoLines, m_firstInfoLine, m_infoBarRow);
    m_infoBar.SetShown(false);
    m_hamon.PlayAnimation("HAMON_LOOP", kGhostSpeed, true);
    m_arrow.PlayAnimation("ARROW_LOOP", kGhostSpeed, true);
    m_header.SetMessageText("sfnt_tag_place_name", kGhostPlaceTag, false);
    m_header.SetMessageText("sfnt_tag_highscore", kGhostHighScoreTag, false);
}

void LayoutInventoryGhostList::SelectTab(int32_t tab, int32_t selected)
{
    if (tab >= 0 && tab < kTabCount)
        m_tab = tab;
    if (m_cursorRows[m_tab] < 0)
        m_cursorRows[m_tab] = 0;
    for (int32_t j = 0; j < kTabCount; ++j) {
        m_tabs[j].SetPaneVisible("tab_normal", j != m_tab);
        m_tabs[j].SetPaneVisible("tab_select", j == m_tab);
    }
    m_selected[m_tab] = selected;
    RefreshList();
    UpdatePhoto();
    for (int32_t i = 0; i < VisibleRows(); ++i)
        m_rows[i].PlayAnimation("LIST_IN", kGhostSpeed, true);
    HighlightRows();
    m_listBar.SetRange(kRows, m_counts[m_tab], m_selected[m_tab], m_cursorRows[m_tab]);
    m_listBar.PlayChange();
}

void LayoutInventoryGhostList::MoveCursor(int32_t selected, bool movedUp, bool wrapped)
{
    m_selected[m_tab] = selected;
    m_cursorRows[m_tab] = MoveWindowRow(m_cursorRows[m_tab], m_counts[m_tab], kRows, movedUp, wrapped);
    RefreshList();
    UpdatePhoto();
    HighlightRows();
    m_listBar.SetPosition(m_selected[m_tab], m_cursorRows[m_tab]);
    m_infoBar.SetRange(kInfoLinesShown, m_infoLines, m_firstInfoLine, m_infoBarRow);
    m_infoBar.SetShown(false);
}

void LayoutInventoryGhostList::RefreshList()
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
        FillRow(i, EntryAt(m_tab, first + i), false);
    for (int32_t i = r; i < v; ++i)
        FillRow(i, EntryAt(m_tab, first + i), i == r);
    if (v > 0)
        FillInfo(EntryAt(m_tab, s));
    const int32_t category = m_tab + 1;
    const int32_t percent = GhostDataManager::GetCompletionPercent(category);
    m_list.SetPaneVisible("complete_ALL", percent >= kGhostCompletePercent);
    WriteGhostNumber(&m_list, "sfnt_percent_num", percent);
    WriteGhostNumber(&m_list, "sfnt_total_score_num", static_cast<int32_t>(GhostDataManager::SumBestScores(category)));
}

void LayoutInventoryGhostList::FillRow(int32_t row, int32_t entry, bool highlighted)
{
    LayoutObject& handle = m_rows[row];
    handle.SetVisible(true);
    handle.SetPaneVisible("G_list_normal", !highlighted);
    handle.SetPaneVisible("G_list_select", highlighted);
    handle.SetPaneVisible("sfnt_list", true);
    handle.SetMessageText("sfnt_list", GhostCatalogue().GetNameTextId(entry, GhostDataManager::IsProfileRevealed(entry)),
                          false);
    handle.SetPaneVisible("new_ALL", !GhostDataManager::IsEntryViewed(entry));
}

void LayoutInventoryGhostList::FillInfo(int32_t entry)
{
    if (entry < 0)
        return;
    const bool revealed = GhostDataManager::IsProfileRevealed(entry);
    m_list.SetMessageText("sfnt_ghost_name", GhostCatalogue().GetNameTextId(entry, revealed), false);
    m_list.SetPaneVisible("sfnt_ghost_name", true);
    const int32_t location = GhostDataManager::GetRecordLocation(entry);
    m_list.SetMessageText("sfnt_place_name", Message::GetAreaNameTextId(location), false);
    m_list.SetPaneVisible("sfnt_place_name", true);
    const bool nameless = std::find(std::begin(kGhostNamelessRooms), std::end(kGhostNamelessRooms), location) !=
                          std::end(kGhostNamelessRooms);
    m_list.SetMessageText("sfnt_room_name", nameless ? kGhostNoMessage : Message::GetRoomNameTextId(location), false);
    m_list.SetPaneVisible("sfnt_room_name", true);
    if (GhostDataManager::IsOrdinaryEntry(entry))
        WriteGhostNumber(&m_list, "sfnt_highscore_num", static_cast<int32_t>(GhostDataManager::GetBestScore(entry)));
    else
        m_list.SetText("sfnt_highscore_num", kGhostNoScore, -1);
    m_list.SetPaneVisible("sfnt_highscore_num", true);
    m_infoLines = CountInfoLines(GhostMessageText(GhostCatalogue().GetProfileTextId(entry)));
    m_firstInfoLine = 0;
    m_infoBarRow = 0;
    if (revealed) {
        CopyInfo(entry);
        m_list.SetPaneVisible("sfnt_ghost_info", true);
    } else {
        m_info[0] = u'\0';
        m_list.SetPaneVisible("sfnt_ghost_info", false);
    }
    m_list.SetText("sfnt_ghost_info", m_info, -1);
}

void LayoutInventoryGhostList::CopyInfo(int32_t entry)
{
    CopyInfoLines(m_info, kInfoCapacity, GhostMessageText(GhostCatalogue().GetProfileTextId(entry)), m_firstInfoLine);
}

void LayoutInventoryGhostList::UpdatePhoto()
{
    LayoutMenuServices* services = GetLayoutMenuServices();
    const int32_t entry = GetSelectedGhost();
    if (entry < 0) {
        for (const char* pane : kGhostInfoPanes)
            m_list.SetPaneVisible(pane, false);
        m_photoState = kPhotoNone;
        return;
    }
    const int32_t previous = m_photoKind;
    const int32_t kind = GhostDataManager::FindGhost(entry).picture;
    // Another entry with the same picture while it is still on its way:
    // releasing and asking again would queue an unload and a load of the
    // same kind together.
    if (kind == previous && (m_photoState == kPhotoLoading || m_photoState == kPhotoWaiting))
        return;
    m_photoKind = kind;
    m_list.BindChildLayout(kGhostPhotoPane, kind, 0);
    if (services->IsLayoutLoaded(kind)) {
        m_list.RebindChildLayout(kGhostPhotoPane, kind, 0);
        m_photoState = kPhotoShown;
        for (const char* pane : kGhostPhotoShownPanes)
            m_list.SetPaneVisible(pane, true);
        if (previous >= 0 && previous != kind)
            ReleasePhoto(previous);
        return;
    }
    // The pane would still show the previous kind's texture while that
    // kind is released: its binding goes first.
    m_list.ClearPaneTexture(kGhostPhotoPane, 0);
    ReleasePhoto(previous);
    if (services->IsLayoutLoading()) {
        m_photoState = kPhotoWaiting;
    } else {
        services->RequestLoadLayout(kind, true);
        m_photoState = kPhotoLoading;
    }
    m_list.SetPaneVisible(kGhostPhotoPane, false);
}

void LayoutInventoryGhostList::EnterInfoView()
{
    m_photoPreview.PlayAnimation("FOCUS_ON", kGhostSpeed, true);
    m_ghostInfo.PlayAnimation("FOCUS_ON", kGhostSpeed, true);
    for (int32_t i = 0; i < VisibleRows(); ++i)
        m_rows[i].SeekCurrentAnimation(1.0f);
    m_listBar.SetShown(false);
    if (m_infoLines > kInfoLinesShown) {
        m_infoBar.SetShown(true);
        m_infoBar.PlayChange();
    }
    m_infoView = true;
}

void LayoutInventoryGhostList::LeaveInfoView()
{
    m_photoPreview.PlayAnimation("FOCUS_OFF", kGhostSpeed, true);
    m_ghostInfo.PlayAnimation("FOCUS_OFF", kGhostSpeed, true);
    for (int32_t i = 0; i < VisibleRows(); ++i)
        m_rows[i].PlayAnimation("LIST_LOOP", kGhostSpeed, true);
    m_listBar.SetShown(true);
    m_listBar.PlayChange();
    m_infoBar.SetShown(false);
    m_infoView = false;
    m_state = kOpening;
}

bool LayoutInventoryGhostList::ScrollInfo(int32_t step)
{
    if (m_infoLines <= kInfoLinesShown)
        return false;
    if (step > 0 && m_firstInfoLine + kInfoLinesShown >= m_infoLines)
        return false;
    if (step < 0 && m_firstInfoLine == 0)
        return false;
    m_firstInfoLine += step;
    m_infoBar.SetPosition(m_firstInfoLine, m_infoBarRow);
    const int32_t entry = GetSelectedGhost();
    if (entry >= 0)
        CopyInfo(entry);
    m_list.SetText("sfnt_ghost_info", m_info, -1);
    return true;
}

bool LayoutInventoryGhostList::ScrollInfoDown() { return ScrollInfo(1); }
bool LayoutInventoryGhostList::ScrollInfoUp() { return ScrollInfo(-1); }

void LayoutInventoryGhostList::Close()
{
    m_state = kClosing;
    m_complete.StopAnimation();
    m_infoLine.StopAnimation();
    m_list.PlayAnimation("OUT", kGhostSpeed, true);
    for (int32_t i = 0; i < VisibleRows(); ++i)
        m_rows[i].PlayAnimation("LIST_OUT", kGhostSpeed, true);
    for (LayoutObject& tab : m_tabs)
        tab.PlayAnimation("OUT_TAB", kGhostSpeed, true);
    m_arrow.PlayAnimation("OUT_TAB", kGhostSpeed, true);
    m_listBar.Hide();
    m_infoBar.Hide();
}

const char16_t* LayoutInventoryGhostList::BuildCaption() const
{
    CaptionText caption;
    if (m_infoView) {
        if (m_infoLines > kInfoLinesShown)
            caption.Append(kGhostCaptionScroll);
        return caption.Append(kGhostCaptionDecide).Text();
    }
    const int32_t entry = GetSelectedGhost();
    if (m_tab == 0 && entry >= 0 && GhostDataManager::IsProfileRevealed(entry) &&
        GhostDataManager::GetGroup(entry) != kGhostListNoMovie)
        caption.Append(kGhostCaptionMovie).Blank();
    return caption.Append(kGhostCaptionDecide).Blank().Append(kGhostCaptionBack).Text();
}

void LayoutInventoryGhostList::Update()
{
    if (m_state == kClosed || GetLayoutInstance() == nullptr)
        return;
    if (m_state == kOpening && !m_list.IsAnimationPlaying()) {
        m_state = kIdle;
        m_complete.PlayAnimation("LOOP", kGhostSpeed, true);
        m_infoLine.PlayAnimation("LOOP", kGhostSpeed, true);
        for (int32_t i = 0; i < VisibleRows(); ++i)
            m_rows[i].PlayAnimation("LIST_LOOP", kGhostSpeed, true);
        m_tabs[m_tab].PlayAnimation("TAB_CURSOR_LOOP", kGhostSpeed, true);
        m_infoView = false;
    } else if (m_state == kClosing && !m_list.IsAnimationPlaying()) {
        m_state = kClosed;
    }
    LayoutMenuServices* services = GetLayoutMenuServices();
    if (m_photoState == kPhotoLoading) {
        m_list.SetPaneVisible(kGhostPhotoPane, false);
        if (services->IsLayoutLoaded(m_photoKind)) {
            m_list.BindChildLayout(kGhostPhotoPane, m_photoKind, 0);
            m_photoBindPending = true;
        }
    } else if (m_photoState == kPhotoWaiting) {
        m_list.SetPaneVisible(kGhostPhotoPane, false);
        if (!services->IsLayoutLoading()) {
            services->RequestLoadLayout(m_photoKind, true);
            m_photoState = kPhotoLoading;
        }
    }
    // The loaded kind's resources are bound as soon as it is set up.
    if (m_photoBindPending) {
        m_list.SetPaneVisible(kGhostPhotoPane, true);
        m_photoPreview.SeekAnimation("FOCUS_OFF", 1.0f);
        m_photoState = kPhotoShown;
        m_photoBindPending = false;
    }
    AdvanceWithParts();
    m_listBar.Update();
}

void LayoutInventoryGhostList::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kClosed || GetLayoutInstance() == nullptr)
        return;
    QueueWithParts(frame);
}

LayoutInventoryGhostList* GetInventoryGhostList()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutInventoryGhostList>(LayoutInventoryGhostList::kKind)
                              : nullptr;
}

}  // namespace Layout
