#include "layout/result/layout_result.h"

#include "layout/services/layout_story_services.h"
#include "item/inventory/item_state.h"
#include "layout/text/format_text.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_input.h"
#include "layout/layout_manager.h"
#include "layout/screen_data/mission_data_manager.h"
#include "layout/message/msg_text_ids.h"
#include "character/option/option_manager.h"
#include "qmgl/core/math/saturate_int.h"
#include "system/input/input.h"

namespace Layout {
namespace {

constexpr float kResultSpeed = 1.0f;
constexpr float kLastFramePosition = 1.0f;
constexpr int32_t kResultDrawPriority = 12;
constexpr int32_t kTitleHandleIndex = 8;
constexpr int32_t kCaptionHandleIndex = 9;
// Item rows are this far apart, downwards.
constexpr float kItemRowStep = -45.0f;
constexpr int32_t kResultLeaveAction = 40;
constexpr int32_t kResultLeaveSound = 385;
constexpr int32_t kResultCaptionMessage = 44;
constexpr int32_t kPointsUnitMessage = 84;
constexpr int32_t kNumberBufferSize = 128;
// The difficulty whose results are ranked in column 0 (and so not at all).
constexpr int32_t kSpecialDifficulty = 3;
constexpr int32_t kHighestRank = 6;
// Clear time: frames at 30 per second.
constexpr int32_t kFramesPerHour = 108000;
constexpr int32_t kFramesPerMinute = 1800;
constexpr int32_t kFramesPerSecond = 30;
// Text languages whose clear time uses the "_0000" panes (Chinese).
constexpr uint16_t kTraditionalChinese = 4;
constexpr uint16_t kSimplifiedChinese = 5;
// A red that marks more bought than held.
constexpr uint8_t kShortRed = 255;
constexpr uint8_t kShortGreenBlue = 100;

struct ItemKind {
    int32_t slot;
    const char* label;
};
constexpr ItemKind kItemKinds[] = {{0, "res_Gtext_05"}, {1, "res_Gtext_06"}, {3, "res_Gtext_07"},
                                   {2, "res_Gtext_17"}, {5, "res_Gtext_08"}, {6, "res_Gtext_09"},
                                   {7, "res_Gtext_10"}, {8, "res_Gtext_11"}, {9, "res_Gtext_08_zavuro"}};
constexpr const char* kLabelPanes[LayoutResult::kItemRows] = {
    "res_Gtext_05",     "res_Gtext_06",     "res_Gtext_07",     "res_Gtext_08_prg",
    "res_Gtext_09_prg", "res_Gtext_10_prg", "res_Gtext_11_prg", "res_Gtext_17_prg"};
constexpr const char* kRankTextures[kHighestRank + 1] = {"res_Gtext_rank_D", "res_Gtext_rank_D", "res_Gtext_rank_C",
                                                         "res_Gtext_rank_B", "res_Gtext_rank_A", "res_Gtext_rank_S",
                                                         "res_Gtext_rank_SS"};

struct TimeField {
    const char* number;
    const char* unit;
    const char* chineseNumber;
    const char* chineseUnit;
    int32_t unitMessage;
};
constexpr TimeField kTimeFields[] = {
    {"TextBox_time_01", "TextBox_time_h", "TextBox_time_01_0000", "TextBox_time_h_0000", 81},
    {"TextBox_time_02", "TextBox_time_m", "TextBox_time_02_0000", "TextBox_time_m_0000", 82},
    {"TextBox_time_03", "TextBox_time_s", "TextBox_time_03_0000", "TextBox_time_s_0000", 83}};

const MissionRecord& CurrentMission()
{
    const LayoutManager* manager = LayoutManager::GetInstance();
    Layout::MissionStartFacts start;
    const Layout::MissionStartFacts* point = Layout::FindMissionStart(manager != nullptr ? manager->GetMissionId() : -1, &start);
    // Without a start point the first record stands in, never a null one.
    return MissionDataManager::GetMission(point != nullptr ? point->missionRecordIndex : -1);
}

int32_t RankOf(const MissionRecord& mission, int32_t column, int32_t total)
{
    for (int32_t row = 0; mission.rankTable != nullptr && row < MissionDataManager::kRankRows; ++row)
        if (mission.rankTable[row][column] > total)
            return row + 1;
    return kHighestRank;
}

}  // namespace

void LayoutResult::Setup()
{
    drawPriority = kResultDrawPriority;
    m_state = kHidden;
    LayoutInstance* instance = GetLayoutInstance();
    void* context = LayoutFrameContext();
    m_main.Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    for (int32_t i = 0; i < kItemRows; ++i) {
        m_rows[i].Setup(instance, context, kHandlePart, "Null_item_point_text_prg", "Null_point", i, nullptr, nullptr);
        m_rows[i].SetPanePosition(0.0f, kItemRowStep * static_cast<float>(i), nullptr);
    }
    m_title.Setup(GetPartSlot(LayoutManager::FindVariantIndex(kKind, kTitlePartKind)), context, kHandleFollower,
                  "Parts_01", nullptr, kTitleHandleIndex, nullptr, instance);
    m_caption.Setup(GetPartSlot(LayoutManager::FindVariantIndex(kKind, kCaptionPartKind)), context, kHandleFollower,
                    "Parts_00", nullptr, kCaptionHandleIndex, nullptr, instance);
    m_caption.SetPaneVisible("caption_mission_start", false);
    m_main.SetPaneVisible("Null_item_point_text_prg", false);
}

void LayoutResult::Open()
{
    m_state = kEntering;
    Fill();
    m_main.PlayAnimation("result_IN", kResultSpeed, true);
    m_title.PlayAnimation("TITLE_IN", kResultSpeed, true);
    m_title.SetPaneTexture("R_fnt_title_camera", "fnt_title_result", 0);
    m_title.SetPaneVisible("MISSION", false);
    m_caption.PlayAnimation("IN", kResultSpeed, true);
    m_caption.SetMessageText("caption", kResultCaptionMessage, false);
}

void LayoutResult::Skip()
{
    m_state = kSkipped;
    m_main.SeekAnimation("result_IN", kLastFramePosition);
    m_title.SeekAnimation("TITLE_IN", kLastFramePosition);
    m_caption.SeekAnimation("IN", kLastFramePosition);
}

void LayoutResult::WriteNumber(LayoutObject* handle, const char* pane, int32_t value)
{
    char16_t text[kNumberBufferSize] = {};
    if (FormatText(text, kNumberBufferSize, u"%d", value) >= 0)
        handle->SetText(pane, text, -1);
}

void LayoutResult::FillClearTime()
{
    const int32_t frames = Math::SaturateToInt32(static_cast<float>(Layout::GetStoryPlayTime()));
    const int32_t values[] = {frames / kFramesPerHour, frames % kFramesPerHour / kFramesPerMinute,
                              frames % kFramesPerHour % kFramesPerMinute / kFramesPerSecond};
    const uint16_t language = Menu::OptionManager::GetInstance()->GetTextLanguage();
    const bool chinese = language == kTraditionalChinese || language == kSimplifiedChinese;
    for (int32_t i = 0; i < 3; ++i) {
        const TimeField& field = kTimeFields[i];
        const char* number = chinese ? field.chineseNumber : field.number;
        const char* unit = chinese ? field.chineseUnit : field.unit;
        WriteNumber(&m_main, number, values[i]);
        m_main.SetMessageText(unit, field.unitMessage, false);
        m_main.SetPaneVisible(chinese ? field.number : field.chineseNumber, false);
        m_main.SetPaneVisible(chinese ? field.unit : field.chineseUnit, false);
    }
}

int32_t LayoutResult::FillItemRows(int32_t column)
{
    const Item::ItemState* items = Item::ItemState::GetInstance();
    int32_t sum = 0;
    int32_t row = 0;
    for (const ItemKind& kind : kItemKinds) {
        if (row >= kItemRows)
            break;
        const int32_t held = items->GetItemCount(kind.slot);
        const int32_t bought = items->GetBoughtCount(kind.slot);
        if (held <= 0 && bought <= 0)
            continue;
        m_main.SetPaneVisible(kLabelPanes[row], true);
        m_main.SetPaneTexture(kLabelPanes[row], kind.label, 0);
        LayoutObject& handle = m_rows[row];
        handle.SetVisible(true);
        const int32_t left = held - bought;
        WriteNumber(&handle, "TextBox_00", held);
        WriteNumber(&handle, "TextBox_02", bought);
        WriteNumber(&handle, "TextBox_04", left);
        if (left < 0)
            handle.SetTextColor("TextBox_04", kShortRed, kShortGreenBlue, kShortGreenBlue);
        const int32_t points = left > 0 ? left * (items->GetItemValue(kind.slot, column) / 2) : 0;
        WriteNumber(&handle, "TextBox_12", points);
        handle.SetMessageText("TextBox_13", kPointsUnitMessage, false);
        sum += points;
        ++row;
    }
    return sum;
}

void LayoutResult::Fill()
{
    const MissionRecord& mission = CurrentMission();
    const int32_t difficulty = Layout::GetStoryDifficulty();
    m_main.SetMessageText("TextBox_mission_title", mission.title, false);
    m_main.SetMessageText("TextBox_difficulty", Message::GetDifficultyTextId(difficulty), false);
    FillClearTime();
    const int32_t score = Layout::GetStoryScore();
    WriteNumber(&m_main, "TextBox_count", score);
    m_main.SetMessageText("TextBox_pts", kPointsUnitMessage, false);

    for (int32_t i = 0; i < kItemRows; ++i) {
        m_main.SetPaneVisible(kLabelPanes[i], false);
        m_rows[i].SetVisible(false);
    }
    const int32_t column = difficulty == kSpecialDifficulty ? 0 : difficulty;
    const int32_t itemPoints = FillItemRows(column);
    WriteNumber(&m_main, "TextBox_count_00", itemPoints);
    m_main.SetMessageText("TextBox_pts_00", kPointsUnitMessage, false);
    // A save may carry any mission score: the sum stops at the int32 limits.
    const int32_t total = Math::AddClamped(score, itemPoints);
    WriteNumber(&m_main, "TextBox_total_score", total);

    int32_t rank = 0;
    // Only columns 1 and 2 carry thresholds; any other difficulty is unranked.
    if (column > 0 && column < 3) {
        rank = RankOf(mission, column, total);
        m_main.SetPaneVisible("Null_rank", true);
        m_main.SetPaneTexture("res_Gtext_rank_prg", kRankTextures[rank], 0);
        m_main.SetPaneTexture("res_Gtext_rank_eff_prg", kRankTextures[rank], 0);
    } else {
        m_main.SetPaneVisible("Null_rank", false);
    }
    m_itemPoints = itemPoints;
    m_totalScore = total;
    m_rank = rank;
    m_main.BindChildLayout("res_pic_prg", mission.resultPicture, 0);
}

void LayoutResult::AdvanceAll()
{
    AdvanceWithParts();
    m_title.UpdateAnchor();
    m_caption.UpdateAnchor();
}

void LayoutResult::Update()
{
    switch (m_state) {
    case kHidden:
        return;
    case kEntering:
        if (!m_main.IsAnimationPlaying())
            m_state = kShown;
        break;
    case kSkipped:
        m_state = kShown;
        break;
    case kShown:
        if (IsActionTriggered(System::Input::GetPad(0), kResultLeaveAction)) {
            PlayScreenSound(kResultLeaveSound);
            m_state = kLeaving;
            m_main.PlayAnimation("result_OUT", kResultSpeed, true);
            m_title.PlayAnimation("TITLE_OUT", kResultSpeed, true);
            m_caption.PlayAnimation("OUT", kResultSpeed, true);
        }
        break;
    case kLeaving:
        if (!m_main.IsAnimationPlaying())
            m_state = kHidden;
        break;
    default:
        break;
    }
    AdvanceAll();
}

void LayoutResult::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kHidden)
        return;
    QueueWithParts(frame);
}

LayoutResult* GetResult()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutResult>(LayoutResult::kKind) : nullptr;
}

}  // namespace Layout
