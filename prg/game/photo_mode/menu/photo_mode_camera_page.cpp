#include "game/photo_mode/menu/photo_mode_camera_page.h"

#include <string>

#include "game/photo_mode/characters/photo_mode_characters.h"
#include "game/photo_mode/photo_mode_filter.h"
#include "game/photo_mode/photo_mode_io.h"
#include "game/photo_mode/menu/photo_mode_menu_common.h"
#include "item/inventory/item_state.h"
#include "layout/photo/photo_mode_setting_layout.h"
#include "system/milestone_report.h"

namespace Game::PhotoMode {
namespace {

constexpr int32_t kFilterNames[PhotoModeFilter::kLastKind + 1] = {
    19068, 19087, 19069, 19070, 19071, 19072, 19073, 19076, 19077,
    19078, 19079, 19088, 19089, 19090, 19091, 19092, 19093};
// Each frame's texture entry on the frame picture (none for frame 0) and name.
struct FrameEntry {
    const char* texture;
    int32_t name;
};
constexpr FrameEntry kFrames[PhotoModeCameraPage::kFrameCount] = {
    {nullptr, 19094}, {"frame_00", 19098}, {"frame_01", 19099},
    {"frame_02", 19097}, {"frame_03", 19095}, {"frame_04", 19096}};

// The item whose possession offers the filter that reveals apparitions.
constexpr int32_t kPhenomenonFilterItem = 26;

constexpr const char* kFilterText = "text_camera_00_01";
constexpr const char* kFrameText = "text_camera_01_01";
constexpr const char* kDepthOfFieldText = "text_camera_02_01";
constexpr const char* kOthersText = "text_camera_05_01";
constexpr const char* kDistanceCover = "No_Select_Win_camera_03";
constexpr const char* kBlurCover = "No_Select_Win_camera_04";
constexpr const char* kFramePane = "frame";
constexpr const char* kFramePicture = "frame_00";
constexpr int32_t kFrameTextureSlot = 0;

constexpr const char* kCursorLoop = "camera_cursor_LOOP";
constexpr const char* kCursorPosition = "camera_cursor_POS";
constexpr const char* kDistanceGauge = "camera_gauge_03";
constexpr const char* kBlurGauge = "camera_gauge_04";
constexpr const char* kArrowPrefix = "camera";

bool HasPhenomenonFilter()
{
    return Item::ItemState::GetInstance()->GetItemCount(kPhenomenonFilterItem) > 0;
}

// The filter kind one step left or right of `kind`, wrapping over 0-16;
// without the item kind 1 is passed over.
int32_t StepFilterKind(int32_t kind, bool right)
{
    const int32_t count = PhotoModeFilter::kLastKind + 1;
    int32_t next = (kind + (right ? 1 : count - 1)) % count;
    if (next == PhotoModeFilter::kPhenomenonKind && !HasPhenomenonFilter())
        next = (next + (right ? 1 : count - 1)) % count;
    return next;
}

}  // namespace

int32_t GetFilterNameMessage(int32_t kind)
{
    return kind >= 0 && kind <= PhotoModeFilter::kLastKind ? kFilterNames[kind] : 0;
}

int32_t GetFrameNameMessage(int32_t frame)
{
    return frame >= 0 && frame < PhotoModeCameraPage::kFrameCount ? kFrames[frame].name : 0;
}

Layout::LayoutObject* PhotoModeCameraPage::Panes() const
{
    return m_setting != nullptr ? &m_setting->GetHandle() : nullptr;
}

void PhotoModeCameraPage::Setup(Layout::PhotoModeSettingLayout* setting, PhotoModeFilter* filter,
                                PhotoModeCharacters* characters)
{
    m_setting = setting;
    m_filter = filter;
    m_characters = characters;
    for (Layout::LayoutObject* handle :
         {&m_cursorLoop, &m_cursorPosition, &m_arrow, &m_blurGauge, &m_distanceGauge, &m_frame})
        BindMenuHandle(*handle, setting);
    PlayMenuAnimation(m_cursorLoop, kCursorLoop);
    for (uint8_t& row : m_rowEnabled)
        row = 1;
    m_othersShown = 1;
    m_cursor = 0;
    m_frameIndex = 0;
    Layout::LayoutObject* panes = Panes();
    if (panes != nullptr) {
        panes->SetMessageText(kOthersText, kOnMessage, false);
        panes->SetMessageText(kFilterText, GetFilterNameMessage(m_filter != nullptr ? m_filter->GetKind() : 0),
                              false);
    }
    ShowFrame();
    // Rows 3 and 4 follow the value here as on every toggle, so that a
    // filter left off never offers them uncovered.
    const bool depthOfFieldOn = m_filter == nullptr || m_filter->GetDepthOfFieldOff() == 0;
    ShowDepthOfField(depthOfFieldOn);
    if (m_filter != nullptr) {
        if (depthOfFieldOn)
            m_filter->ApplyDepthOfField();
        m_distanceGauge.SetAnimationFrameByName(kDistanceGauge, m_filter->GetDistanceIndex());
        m_blurGauge.SetAnimationFrameByName(kBlurGauge, m_filter->GetBlurIndex());
    }
}

int32_t PhotoModeCameraPage::Update(float /*step*/)
{
    if (IsMenuPressed(kMenuBackAction))
        return kMenuBack;
    const bool left = IsMenuPulsed(kMenuLeftAction);
    const bool right = !left && IsMenuPulsed(kMenuRightAction);
    bool handled = false;
    if (left || right) {
        switch (m_cursor) {
        case kFilterRow: handled = UpdateFilter(left, right); break;
        case kFrameRow: handled = UpdateFrame(left, right); break;
        case kDepthOfFieldRow: handled = UpdateDepthOfField(left, right); break;
        case kDistanceRow: handled = UpdateIndex(left, right, true); break;
        case kBlurRow: handled = UpdateIndex(left, right, false); break;
        case kOthersRow: handled = UpdateOthers(left, right); break;
        default: break;
        }
    }
    if (handled)
        return kMenuHandled;
    const bool up = IsMenuPulsed(kMenuUpAction);
    const bool down = !up && IsMenuPulsed(kMenuDownAction);
    return UpdateCursor(up, down) ? kMenuHandled : kMenuNothing;
}

void PhotoModeCameraPage::PlayArrow(bool right)
{
    PlayMenuAnimation(m_arrow, MakeArrowAnimationName(kArrowPrefix, right, m_cursor, "").c_str());
}

bool PhotoModeCameraPage::UpdateFilter(bool /*left*/, bool right)
{
    if (m_filter == nullptr)
        return false;
    PlayArrow(right);
    const int32_t kind = StepFilterKind(m_filter->GetKind(), right);
    m_filter->SetFilterTags(kind);
    // The kind stepped to, not the press: a script sees the pass over the
    // phenomenon filter without its item.
    System::ReportMilestone("photo mode: filter %d", static_cast<int>(kind));
    if (Layout::LayoutObject* panes = Panes())
        panes->SetMessageText(kFilterText, GetFilterNameMessage(kind), false);
    PlayMenuSound(kCursorSound);
    return true;
}

bool PhotoModeCameraPage::UpdateFrame(bool /*left*/, bool right)
{
    PlayArrow(right);
    m_frameIndex = (m_frameIndex + (right ? 1 : kFrameCount - 1)) % kFrameCount;
    ShowFrame();
    PlayMenuSound(kCursorSound);
    return true;
}

void PhotoModeCameraPage::ShowFrame()
{
    Layout::LayoutObject* panes = Panes();
    if (panes == nullptr)
        return;
    const FrameEntry& frame = kFrames[m_frameIndex];
    panes->SetMessageText(kFrameText, frame.name, false);
    if (frame.texture != nullptr)
        panes->SetPaneTexture(kFramePicture, frame.texture, kFrameTextureSlot);
    panes->SetPaneVisible(kFramePane, frame.texture != nullptr);
}

bool PhotoModeCameraPage::UpdateDepthOfField(bool /*left*/, bool right)
{
    if (m_filter == nullptr)
        return false;
    PlayArrow(right);
    const bool turnOn = m_filter->GetDepthOfFieldOff() != 0;
    // The value is stored before it is sent: sending first would read the
    // old "off" and turning the depth of field on would send nothing.
    m_filter->SetDepthOfFieldOff(turnOn ? 0 : 1);
    ShowDepthOfField(turnOn);
    if (turnOn)
        m_filter->ApplyDepthOfField();
    else
        m_filter->CancelDepthOfField();
    PlayMenuSound(kCursorSound);
    return true;
}

void PhotoModeCameraPage::ShowDepthOfField(bool on)
{
    m_rowEnabled[kDistanceRow] = m_rowEnabled[kBlurRow] = on ? 1 : 0;
    Layout::LayoutObject* panes = Panes();
    if (panes == nullptr)
        return;
    panes->SetPaneVisible(kDistanceCover, !on);
    panes->SetPaneVisible(kBlurCover, !on);
    panes->SetMessageText(kDepthOfFieldText, on ? kOnMessage : kOffMessage, false);
}

bool PhotoModeCameraPage::UpdateIndex(bool /*left*/, bool right, bool distance)
{
    if (m_filter == nullptr)
        return false;
    const int32_t index = distance ? m_filter->GetDistanceIndex() : m_filter->GetBlurIndex();
    const int32_t next = index + (right ? 1 : -1);
    if (next < 0 || next >= PhotoModeFilter::kIndexCount)
        return false;
    if (distance) {
        m_distanceGauge.SetAnimationFrameByName(kDistanceGauge, next);
        m_filter->SetDistanceIndex(next);
    } else {
        m_blurGauge.SetAnimationFrameByName(kBlurGauge, next);
        m_filter->SetBlurIndex(next);
    }
    m_filter->ApplyDepthOfField();
    PlayMenuSound(kCursorSound);
    return true;
}

bool PhotoModeCameraPage::UpdateOthers(bool /*left*/, bool right)
{
    PlayArrow(right);
    m_othersShown = m_othersShown != 0 ? 0 : 1;
    if (m_characters != nullptr)
        m_characters->SetSceneCharactersShown(m_othersShown != 0);
    if (Layout::LayoutObject* panes = Panes())
        panes->SetMessageText(kOthersText, m_othersShown != 0 ? kOnMessage : kOffMessage, false);
    PlayMenuSound(kCursorSound);
    return true;
}

bool PhotoModeCameraPage::UpdateCursor(bool up, bool down)
{
    if (!up && !down)
        return false;
    int32_t row = m_cursor;
    for (int32_t tried = 1; tried < kRowCount; ++tried) {
        row = (row + (down ? 1 : kRowCount - 1)) % kRowCount;
        if (m_rowEnabled[row] != 0)
            break;
    }
    if (row == m_cursor || m_rowEnabled[row] == 0)
        return false;
    m_cursor = row;
    m_cursorPosition.SetAnimationFrameByName(kCursorPosition, row);
    PlayMenuAnimation(m_cursorLoop, kCursorLoop);
    PlayMenuSound(kCursorSound);
    return true;
}

void PhotoModeCameraPage::Reset()
{
    for (Layout::LayoutObject* handle :
         {&m_cursorLoop, &m_cursorPosition, &m_arrow, &m_blurGauge, &m_distanceGauge, &m_frame})
        handle->StopAnimation();
}

void PhotoModeCameraPage::Destroy()
{
    for (Layout::LayoutObject* handle :
         {&m_cursorLoop, &m_cursorPosition, &m_arrow, &m_blurGauge, &m_distanceGauge, &m_frame})
        ForgetMenuHandle(*handle);
    m_setting = nullptr;
    m_filter = nullptr;
    m_characters = nullptr;
}

}  // namespace Game::PhotoMode
