#include "layout/pause/mission_panel.h"

#include "layout/services/layout_story_services.h"
#include "layout/text/format_text.h"
#include "layout/layout_manager.h"
#include "layout/object/layout_object.h"

namespace Layout {
namespace {

// Unit labels of the play time.
constexpr int32_t kHourUnit = 81;
constexpr int32_t kMinuteUnit = 82;
constexpr int32_t kSecondUnit = 83;
// Frames at 30 per second.
constexpr int32_t kPanelFramesPerHour = 108000;
constexpr int32_t kPanelFramesPerMinute = 1800;
constexpr int32_t kPanelFramesPerSecond = 30;
constexpr int32_t kPanelNumberCapacity = 16;
// The event-script variable that holds the mission's name message.
constexpr int32_t kMissionNameVariable = 2;
constexpr int32_t kPanelEmptyMessage = 0;

void WritePanelNumber(LayoutObject* handle, const char* pane, int32_t value)
{
    char16_t text[kPanelNumberCapacity] = {};
    if (FormatText(text, kPanelNumberCapacity, u"%d", value) >= 0)
        handle->SetText(pane, text, -1);
}

}  // namespace

int32_t ShownPlayTime(double frames)
{
    // The float time goes into an int: NaN and huge values would be
    // undefined there, so they are clamped to the shown range first.
    if (!(frames > 0.0))
        return 0;
    return static_cast<int32_t>(frames < kMaxShownPlayTime ? frames : kMaxShownPlayTime);
}

void FillMissionPanel(LayoutObject* title)
{
    title->SetMessageText("time_hour_tanni_txt", kHourUnit, false);
    title->SetMessageText("time_minute_tanni_txt", kMinuteUnit, false);
    title->SetMessageText("time_sec_tanni_txt", kSecondUnit, false);
    const int32_t t = ShownPlayTime(Layout::GetStoryPlayTime());
    WritePanelNumber(title, "time_hour_txt", t / kPanelFramesPerHour);
    WritePanelNumber(title, "time_minute_txt", t % kPanelFramesPerHour / kPanelFramesPerMinute);
    WritePanelNumber(title, "time_sec_txt", t % kPanelFramesPerMinute / kPanelFramesPerSecond);
    WritePanelNumber(title, "score_number", Layout::GetStoryScore());
    if (const LayoutManager* manager = LayoutManager::GetInstance())
        title->BindChildLayout("R_mission_title_fnt", manager->GetMissionTitleKind(), 0);
    const int32_t name = Layout::GetStoryScriptVariable(kMissionNameVariable);
    title->SetMessageText("mission_txt", name < 0 ? kPanelEmptyMessage : name, false);
}

}  // namespace Layout
