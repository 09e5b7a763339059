#include "layout/survey/layout_survey_camera_tv.h"

#include <cstdio>
#include <iterator>

#include "layout/services/layout_story_services.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/screen_data/survey_camera_data_manager.h"

namespace Layout {
namespace {

constexpr char kNullTextPane[] = "Null_text";
constexpr char kTVMapPlaceholder[] = "Null_survey_camera_sub";
// The caption under the room name.
constexpr int32_t kCaptionMessage = 71;
// Play-time units per second, minute and hour.
constexpr int64_t kUnitsPerSecond = 30;
constexpr int64_t kUnitsPerMinute = 60 * kUnitsPerSecond;
constexpr int64_t kUnitsPerHour = 60 * kUnitsPerMinute;
// The clock shows two hour digits.
constexpr int64_t kClockHourLimit = 100;
constexpr int32_t kHeldHourDigit = 9;
constexpr int32_t kDecimal = 10;
// The clock's digit panes, hours first.
constexpr const char* kClockPanes[] = {"count_dummy_6", "count_dummy_5", "count_dummy_4",
                                       "count_dummy_3", "count_dummy_2", "count_dummy_1"};

// Zero until the first screen reset, like any flag of the game's globals.
bool g_nullTextVisible = false;

}  // namespace

void LayoutSurveCameraTV::SetDigit(const char* pane, int32_t digit)
{
    char entry[24];
    std::snprintf(entry, sizeof(entry), "gfont_number_%02d", digit);
    m_handle.SetPaneTexture(pane, entry, 0);
}

void LayoutSurveCameraTV::ForgetClock()
{
    for (int32_t& digit : m_clockShown)
        digit = -1;
}

void LayoutSurveCameraTV::Setup()
{
    m_shown = false;
    ForgetClock();
    m_handle.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    m_handle.SetPaneVisible(kTVMapPlaceholder, false);
}

void LayoutSurveCameraTV::Show(int32_t cameraIndex)
{
    m_cameraIndex = cameraIndex;
    m_shown = true;
    const SurveyCameraRecord& camera = SurveyCameraDataManager::GetCamera(cameraIndex);
    SetDigit("cam_number_dummy_1", camera.number / kDecimal % kDecimal);
    SetDigit("cam_number_dummy_2", camera.number % kDecimal);
    m_handle.SetMessageText("room_name", camera.place, false);
    m_handle.SetMessageText("TextBox_02", kCaptionMessage, false);
    m_handle.SetPaneVisible(kNullTextPane, g_nullTextVisible);
}

void LayoutSurveCameraTV::SetNullTextVisible(bool visible)
{
    g_nullTextVisible = visible;
    LayoutManager* manager = LayoutManager::GetInstance();
    LayoutBase* layout = manager != nullptr ? manager->FindLayout(kKind) : nullptr;
    if (layout != nullptr)
        static_cast<LayoutSurveCameraTV*>(layout)->m_handle.SetPaneVisible(kNullTextPane, visible);
}

bool LayoutSurveCameraTV::IsNullTextVisible() { return g_nullTextVisible; }

void LayoutSurveCameraTV::UpdateClock()
{
    const int64_t time = static_cast<int64_t>(Layout::GetStoryPlayTime());
    const int64_t hours = time / kUnitsPerHour;
    const int64_t minutes = (time - hours * kUnitsPerHour) / kUnitsPerMinute;
    const int64_t seconds = (time - hours * kUnitsPerHour - minutes * kUnitsPerMinute) / kUnitsPerSecond;
    const bool held = hours >= kClockHourLimit;
    const int32_t digits[kClockDigits] = {held ? kHeldHourDigit : static_cast<int32_t>(hours / kDecimal),
                                          held ? kHeldHourDigit : static_cast<int32_t>(hours % kDecimal),
                                          static_cast<int32_t>(minutes / kDecimal),
                                          static_cast<int32_t>(minutes % kDecimal),
                                          static_cast<int32_t>(seconds / kDecimal),
                                          static_cast<int32_t>(seconds % kDecimal)};
    static_assert(std::size(kClockPanes) == kClockDigits);
    // The clock runs at 30 units a second: most frames change no digit.
    for (int32_t i = 0; i < kClockDigits; ++i) {
        if (digits[i] == m_clockShown[i])
            continue;
        SetDigit(kClockPanes[i], digits[i]);
        m_clockShown[i] = digits[i];
    }
}

void LayoutSurveCameraTV::Update()
{
    if (!m_shown)
        return;
    UpdateClock();
    if (GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutSurveCameraTV::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_shown)
        QueueInstance(frame, GetLayoutInstance());
}

LayoutSurveCameraTV* GetSurveyCameraTVLayout()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutSurveCameraTV>(LayoutSurveCameraTV::kKind) : nullptr;
}

}  // namespace Layout
