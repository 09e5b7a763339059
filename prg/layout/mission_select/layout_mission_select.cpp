#include "layout/mission_select/layout_mission_select.h"

#include <algorithm>
#include <iterator>

#include "layout/services/layout_story_services.h"
#include "item/inventory/item_state.h"
#include "layout/text/format_text.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/screen_data/mission_data_manager.h"
#include "layout/mission_select/mission_select_texts.h"
#include "layout/message/msg_manager.h"
#include "character/option/option_manager.h"
#include "qmgl/core/math/saturate_int.h"

namespace Layout {
namespace {

constexpr float kMissionSpeed = 1.0f;
constexpr int32_t kMissionDrawLayer = 7;
constexpr int32_t kNoMission = -1;
constexpr float kMissionRowSpacing = 66.0f;
constexpr float kRecordRowSpacing = 90.0f;
constexpr int32_t kMissionWindowVariant = 120;
constexpr int32_t kMissionTitleVariant = 123;
constexpr int32_t kMissionCaptionVariant = 129;
constexpr int32_t kMissionScrollFrameVariant = 134;
constexpr int32_t kMissionScrollThumbVariant = 135;
constexpr float kListBarTrack = 462.0f;
constexpr float kSecondBarTrack = 345.5f;
constexpr float kLoadoutBarTrack = 198.0f;
// German texts are wider: the loadout bar moves right by this much.
constexpr uint16_t kGermanLanguage = 3;
constexpr float kGermanBarShift = 5.0f;
constexpr int32_t kMissionNumberCapacity = 32;
constexpr int32_t kMissionTitleCapacity = 256;
constexpr int32_t kMissionCaptionCapacity = 256;
// Caption parts: "decide" only below the extra start points, then these.
constexpr int32_t kCaptionCostume = 63;
constexpr int32_t kCaptionDecide = 46;
constexpr int32_t kCaptionBack = 44;
constexpr int32_t kFirstExtraStartPoint = 32;
// Start point 25 shows the texts and records of start point 31.
constexpr int32_t kAliasedStartPoint = 25;
constexpr int32_t kAliasTarget = 31;
constexpr int32_t kListHelp = 592;
constexpr int32_t kQuickStartHelp = 593;
constexpr int32_t kCharacterNames[] = {95, 101, 98, 102};
constexpr int32_t kRecordLabels[LayoutMissionSelect::kRecordRows] = {87, 89};
constexpr const char* kRankPane = "msn_gtext_rank_ss_0000";
constexpr const char* kRankImages[] = {"msn_gtext_rank_d", "msn_gtext_rank_d", "msn_gtext_rank_c", "msn_gtext_rank_b",
                                       "msn_gtext_rank_a", "msn_gtext_rank_s", "msn_gtext_rank_ss"};
// Frames at 30 a second.
constexpr int32_t kRecordFramesPerHour = 108000;
constexpr int32_t kRecordFramesPerMinute = 1800;
constexpr int32_t kRecordFramesPerSecond = 30;
constexpr int32_t kRecordSixty = 60;

struct MissionPicture {
    int32_t startPoint;
    const char* image;
};
constexpr MissionPicture kMissionPictures[] = {
    {9, "msn_image_00"},  {10, "msn_image_01"}, {11, "msn_image_02"},   {12, "msn_image_03"},
    {13, "msn_image_03_5"}, {14, "msn_image_04"}, {15, "msn_image_05"}, {16, "msn_image_06"},
    {17, "msn_image_07"}, {18, "msn_image_08"}, {20, "msn_image_09"},   {21, "msn_image_10"},
    {22, "msn_image_11"}, {23, "msn_image_12"}, {24, "msn_image_13"},   {25, "msn_image_14"},
    {32, "msn_image_a01"}, {33, "msn_image_a01"}, {34, "msn_image_a01"}, {35, "msn_image_a01"},
};

void BindWhole(LayoutObject* handle, LayoutInstance* instance)
{
    handle->Setup(instance, LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

void BindMissionPart(LayoutObject* handle, LayoutInstance* instance, const char* name, const char* parent,
                     int32_t* index, float y)
{
    handle->Setup(instance, LayoutFrameContext(), kHandlePart, name, parent, (*index)++, nullptr, nullptr);
    handle->SetPanePosition(0.0f, y, nullptr);
}

void SetNumber(LayoutObject* handle, const char* pane, const char16_t* format, int32_t value)
{
    char16_t text[kMissionNumberCapacity] = {};
    FormatText(text, kMissionNumberCapacity, format, value);
    handle->SetText(pane, text, -1);
}

const char16_t* MessageText(int32_t id)
{
    const Message::MsgManager* messages = Message::MsgManager::GetInstance();
    const char16_t* text = messages != nullptr ? messages->GetText(id) : nullptr;
    return text != nullptr ? text : u"";
}

int32_t ShownStartPoint(int32_t startPoint)
{
    return startPoint == kAliasedStartPoint ? kAliasTarget : startPoint;
}

bool HasClearedRecord(int32_t entry)
{
    return Layout::HasMissionProgressRecord(entry);
}

}  // namespace

void LayoutMissionSelect::Setup()
{
    drawPriority = kMissionDrawLayer;
    m_state = kHidden;
    m_listCursor = 0;
    m_windowRow = -1;
    m_missionCount = 0;
    std::fill(std::begin(m_missions), std::end(m_missions), kNoMission);
    m_itemCursor = 0;
    m_itemWindowRow = -1;
    ResetItemList();
    LayoutInstance* instance = GetLayoutInstance();
    const void* context = LayoutFrameContext();
    BindWhole(&m_main, instance);
    for (const char* pane : {"TextBox_01", "TextBox_02", "TextBox_53", "TextBox_56", "msn_start_quick"})
        m_main.AddPane(pane);
    m_difficultyText.CopyFrom(m_main);
    if (Menu::OptionManager::GetInstance()->GetTextLanguage() == kGermanLanguage) {
        m_main.ShiftPaneX("Parts_01_scroll_base_01", kGermanBarShift);
        m_main.ShiftPaneX("Parts_02_scroll_bar_01", kGermanBarShift);
    }
    int32_t index = 0;
    for (int32_t i = 0; i < kRows; ++i) {
        const float y = -kMissionRowSpacing * static_cast<float>(i);
        BindMissionPart(&m_rowBase[i], instance, "Null_msn_mlist_base_prg", "Null_msn_list_all", &index, y);
        BindMissionPart(&m_rowCursor[i], instance, "Null_cursor_prg", "Null_msn_list_all", &index, y);
        BindMissionPart(&m_rowName[i], instance, "Null_mission_name_prg", "Null_msn_list_all", &index, y);
    }
    for (int32_t i = 0; i < kRecordRows; ++i)
        BindMissionPart(&m_records[i], instance, "Null_record_prg", "Null_msn_detail", &index,
                        -kRecordRowSpacing * static_cast<float>(i));
    m_main.SetMessageText("TextBox_53", 588, false);
    m_main.SetMessageText("TextBox_item_name_03", 589, false);
    BindWhole(&m_quickStart, instance);
    constexpr float kItemRowSpacing = 50.0f;
    constexpr float kStartCursorY = -215.0f;
    for (int32_t j = 0; j < kItemRows; ++j)
        BindMissionPart(&m_itemCursors[j], instance, "Null_item_cursor_prg", "Null_plot_all", &index,
                        -kItemRowSpacing * static_cast<float>(j));
    BindMissionPart(&m_itemCursors[kItemRows], instance, "Null_item_cursor_prg", "Null_plot_all", &index,
                    kStartCursorY);
    m_itemCursors[kItemRows].SetVisible(false);
    constexpr int32_t kOneUnit = 84;
    for (int32_t j = 0; j < kItemRows; ++j) {
        BindMissionPart(&m_itemRows[j], instance, "Null_buy_item_prg", "Null_plot_all", &index,
                        -kItemRowSpacing * static_cast<float>(j));
        m_itemRows[j].SetMessageText("TextBox_62", kOneUnit, false);
    }
    for (const char* pane : {"Null_msn_mlist_base_prg", "Null_cursor_prg", "Null_mission_name_prg", "Null_record_prg",
                             "Null_item_cursor_prg", "Null_buy_item_prg"})
        m_main.SetPaneVisible(pane, false);
    auto part = [this](int32_t variant) { return GetPartSlot(LayoutManager::FindVariantIndex(kKind, variant)); };
    m_title.Setup(part(kMissionTitleVariant), context, kHandleFollower, "Parts_title", nullptr, 0, nullptr, instance);
    m_window.Setup(part(kMissionWindowVariant), context, kHandleFollower, "Parts_msg_window", nullptr, 0, nullptr, instance);
    m_caption.Setup(part(kMissionCaptionVariant), context, kHandleFollower, "Parts_caption", nullptr, 0, nullptr, instance);
    m_caption.SetPaneVisible("caption_mission_start", false);
    LayoutInstance* frame = part(kMissionScrollFrameVariant);
    LayoutInstance* thumb = part(kMissionScrollThumbVariant);
    m_listBar.Setup(instance, context, "Parts_01_scroll_base", "Parts_01_scroll_bar", kListBarTrack, frame, thumb, 0);
    m_secondBar.Setup(instance, context, "Parts_01_scroll_base_00", "Parts_02_scroll_bar_00", kSecondBarTrack, frame,
                      thumb, 1);
    m_loadoutBar.Setup(instance, context, "Parts_01_scroll_base_01", "Parts_02_scroll_bar_01", kLoadoutBarTrack, frame,
                       thumb, 2);
    for (int32_t j = 0; j < kItemRows; ++j) {
        m_itemCursors[j].SetVisible(false);
        m_itemRows[j].SetVisible(false);
    }
    LayoutObject templates;
    BindWhole(&templates, frame);
    templates.SetPaneVisible("ALL", false);
    BindWhole(&templates, thumb);
    templates.SetPaneVisible("move_prg", false);
    m_main.SetMessageText("TextBox_19", 864, false);
    m_main.SetMessageText("TextBox_20", 863, false);
    m_main.SetMessageText("TextBox_54", kOneUnit, false);
    m_main.SetMessageText("TextBox_55", kOneUnit, false);
}

void LayoutMissionSelect::Cleanup()
{
    ResetMissionList();
    ResetItemList();
    m_listBar.Reset();
    m_state = kHidden;
}

void LayoutMissionSelect::AddMission(int32_t startPoint)
{
    if (m_missionCount < kMaxMissions)
        m_missions[m_missionCount++] = startPoint;
}

void LayoutMissionSelect::ResetMissionList()
{
    m_missionCount = 0;
    std::fill(std::begin(m_missions), std::end(m_missions), kNoMission);
}

int32_t LayoutMissionSelect::GetMission(int32_t index) const
{
    return index >= 0 && index < m_missionCount ? m_missions[index] : kNoMission;
}

int32_t LayoutMissionSelect::CursorStartPoint() const
{
    return GetMission(m_listCursor);
}

void LayoutMissionSelect::SetCaption(bool withMissionStart)
{
    char16_t caption[kMissionCaptionCapacity] = {};
    if (const Message::MsgManager* messages = Message::MsgManager::GetInstance()) {
        if (withMissionStart && CursorStartPoint() < kFirstExtraStartPoint) {
            messages->AppendText(caption, kMissionCaptionCapacity, kCaptionCostume, false);
            Message::MsgManager::AppendString(caption, kMissionCaptionCapacity, u" ", false);
        }
        messages->AppendText(caption, kMissionCaptionCapacity, kCaptionDecide, false);
        Message::MsgManager::AppendString(caption, kMissionCaptionCapacity, u" ", false);
        messages->AppendText(caption, kMissionCaptionCapacity, kCaptionBack, false);
    }
    m_caption.SetText("caption", caption, -1);
}

void LayoutMissionSelect::Open(int32_t cursor)
{
    m_state = kOpening;
    m_listCursor = cursor;
    m_windowRow = std::max(m_windowRow, 0);
    m_main.PlayAnimation("msn_all_in", kMissionSpeed, true);
    constexpr float kPercent = 100.0f;
    const Item::ItemState* items = Item::ItemState::GetInstance();
    SetNumber(&m_main, "TextBox_00", u"%d%%", Layout::GetStoryCompletionPercent());
    SetNumber(&m_main, "TextBox_03", u"%d%%", GhostDataManager::GetTotalCompletionPercent());
    SetNumber(&m_main, "TextBox_04", u"%d%%", static_cast<int32_t>(items->GetCollectionCompletionRate() * kPercent));
    SetNumber(&m_main, "TextBox_05", u"%d", items->GetTotalPoints());
    RefreshMissionRows();
    RefreshDetail();
    ShowMissionCursors();
    if (m_windowRow < kRows)
        m_rowName[m_windowRow].PlayAnimation("msn_p1_name_on", kMissionSpeed, true);
    m_title.PlayAnimation("TITLE_IN", kMissionSpeed, true);
    m_title.SetPaneTexture("R_fnt_title_camera", "fnt_title_mission", 0);
    m_title.SetPaneVisible("MISSION", false);
    m_window.PlayAnimation("IN_02", kMissionSpeed, true);
    m_window.SetMessageText("Text_00", kListHelp, false);
    m_caption.PlayAnimation("IN", kMissionSpeed, true);
    SetCaption(true);
    m_listBar.SetRange(kRows, m_missionCount, m_listCursor, m_windowRow);
    for (LayoutObject& row : m_rowCursor)
        row.PlayAnimation("loop_list_mission", kMissionSpeed, true);
}

void LayoutMissionSelect::ShowMissionCursors()
{
    for (int32_t i = 0; i < kRows; ++i)
        m_rowCursor[i].SetVisible(i == m_windowRow && m_rowBase[i].IsVisible());
}

void LayoutMissionSelect::RefreshMissionRows()
{
    for (int32_t i = 0; i < kRows; ++i) {
        m_rowBase[i].SetVisible(false);
        m_rowCursor[i].SetVisible(false);
        m_rowName[i].SetVisible(false);
    }
    m_windowRow = std::min(m_windowRow, m_listCursor);
    const int32_t visible = std::min(m_missionCount, kRows);
    const int32_t excess = m_listCursor - m_windowRow + visible - m_missionCount;
    if (excess > 0)
        m_windowRow += excess;
    for (int32_t i = 0; i < visible; ++i)
        FillMissionRow(i, GetMission(m_listCursor - m_windowRow + i));
}

void LayoutMissionSelect::FillMissionRow(int32_t row, int32_t startPoint)
{
    const MissionRecord* record = FindStartPointMission(startPoint);
    if (record == nullptr)
        return;
    m_rowBase[row].SetVisible(true);
    m_rowName[row].SetVisible(true);
    m_rowName[row].SetMessageText("TextBox_01", record->numberLabel, false);
    m_rowName[row].SetMessageText("TextBox_02", record->title, false);
    m_rowName[row].SetPaneVisible("msn_gtext_05", HasClearedRecord(ShownStartPoint(startPoint)));
}

void LayoutMissionSelect::RefreshDetail()
{
    const int32_t own = CursorStartPoint();
    const int32_t shown = ShownStartPoint(own);
    const MissionRecord* record = FindStartPointMission(shown);
    if (record == nullptr)
        return;
    char16_t title[kMissionTitleCapacity] = {};
    FormatText(title, kMissionTitleCapacity, u"%ls %ls", MessageText(record->numberLabel), MessageText(record->title));
    m_main.SetText("TextBox_06", title, -1);
    m_main.SetMessageText("TextBox_07", kCharacterNames[GetStartPointCharacter(shown)], false);
    m_main.SetMessageText("TextBox_08", record->description, false);
    m_main.SetMessageText("TextBox_57", record->secondText, false);
    for (const MissionPicture& picture : kMissionPictures)
        if (picture.startPoint == own)
            m_main.SetPaneTexture("msn_image_00", picture.image, 0);
    if (GetStartPointKind(shown) == kQuickStartKind) {
        for (LayoutObject& row : m_records)
            row.SetVisible(false);
        return;
    }
    for (int32_t r = 0; r < kRecordRows; ++r)
        FillRecordRow(r, shown, r == 0 || IsMissionUnlockBitSet(kUnlockHardDifficulty));
}

void LayoutMissionSelect::FillRecordRow(int32_t row, int32_t startPoint, bool unlocked)
{
    LayoutObject& handle = m_records[row];
    handle.SetVisible(unlocked);
    Layout::MissionProgressFacts facts;
    const bool found = Layout::FindMissionProgress(startPoint, row + 1, &facts);
    const Layout::MissionProgressFacts* progress = found ? &facts : nullptr;
    const int32_t rank = progress != nullptr ? progress->resultValue : 0;
    const int32_t rankCount = static_cast<int32_t>(std::size(kRankImages));
    if (progress == nullptr || !progress->cleared || rank <= 0 || rank >= rankCount) {
        for (const char* pane : {"TextBox_10", "TextBox_12", "TextBox_14"})
            handle.SetText(pane, u"--", -1);
        handle.SetText("TextBox_17", u"0", -1);
        handle.SetPaneVisible(kRankPane, false);
    } else {
        // The time comes from the save: saturated, so that a damaged value
        // cannot make the conversion undefined.
        const int32_t saved = Math::SaturateToInt32(progress->bestTime);
        const int32_t t = saved > 0 ? saved : 0;
        SetNumber(&handle, "TextBox_10", u"%d", t / kRecordFramesPerHour);
        SetNumber(&handle, "TextBox_12", u"%d", (t / kRecordFramesPerMinute) % kRecordSixty);
        SetNumber(&handle, "TextBox_14", u"%d", (t / kRecordFramesPerSecond) % kRecordSixty);
        SetNumber(&handle, "TextBox_17", u"%d", progress->bestScore);
        handle.SetPaneVisible(kRankPane, true);
        handle.SetPaneTexture(kRankPane, kRankImages[rank], 0);
    }
    handle.SetMessageText("TextBox_09", kRecordLabels[row], false);
    handle.SetMessageText("TextBox_11", 81, false);
    handle.SetMessageText("TextBox_13", 82, false);
    handle.SetMessageText("TextBox_15", 83, false);
    handle.SetMessageText("TextBox_16", 91, false);
    handle.SetMessageText("TextBox_18", 90, false);
}

void LayoutMissionSelect::MoveMissionCursor(int32_t cursor, bool movedUp, bool wrapped)
{
    const int32_t old = m_windowRow;
    m_listCursor = cursor;
    if (!movedUp)
        m_windowRow = wrapped ? 0 : std::min(m_windowRow + 1, kRows - 1);
    else
        m_windowRow = wrapped ? std::min(m_missionCount, kRows) - 1 : std::max(m_windowRow - 1, 0);
    RefreshMissionRows();
    RefreshDetail();
    ShowMissionCursors();
    if (m_windowRow != old && m_windowRow >= 0 && m_windowRow < kRows) {
        m_rowName[m_windowRow].PlayAnimation("msn_p1_name_on", kMissionSpeed, true);
        if (old >= 0 && old < kRows)
            m_rowName[old].PlayAnimation("msn_p1_name_off", kMissionSpeed, true);
    }
    SetCaption(true);
    m_listBar.SetPosition(m_listCursor, m_windowRow);
}

void LayoutMissionSelect::Reopen()
{
    m_state = kReopening;
    m_main.PlayAnimation("msn_all_in2", kMissionSpeed, true);
    m_title.PlayAnimation("TITLE_IN", kMissionSpeed, true);
    m_window.PlayAnimation("IN_02", kMissionSpeed, true);
    m_caption.PlayAnimation("IN", kMissionSpeed, true);
}

void LayoutMissionSelect::PlayOut(const char* mainAnimation)
{
    m_state = kClosing;
    m_main.PlayAnimation(mainAnimation, kMissionSpeed, true);
    m_title.PlayAnimation("TITLE_OUT", kMissionSpeed, true);
    m_window.PlayAnimation("OUT_02", kMissionSpeed, true);
    m_caption.PlayAnimation("OUT", kMissionSpeed, true);
}

void LayoutMissionSelect::Close()
{
    PlayOut("msn_all_out");
}

void LayoutMissionSelect::CloseForStart(bool withLoadout)
{
    PlayOut(withLoadout ? "msn_all_out3" : "msn_all_out2");
}

void LayoutMissionSelect::Update()
{
    if (m_state == kHidden || GetLayoutInstance() == nullptr)
        return;
    if (!m_main.IsAnimationPlaying()) {
        if (m_state == kClosing)
            m_state = kHidden;
        else if (m_state != kShown)
            m_state = kShown;
    }
    AdvanceWithParts();
    m_title.UpdateAnchor();
    m_window.UpdateAnchor();
    m_caption.UpdateAnchor();
    m_listBar.Update();
    m_secondBar.Update();
    m_loadoutBar.Update();
}

void LayoutMissionSelect::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kHidden)
        QueueWithParts(frame);
}

LayoutMissionSelect* GetMissionSelect()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutMissionSelect>(LayoutMissionSelect::kKind) : nullptr;
}

}  // namespace Layout
