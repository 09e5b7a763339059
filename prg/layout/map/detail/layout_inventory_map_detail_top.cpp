#include "layout/map/detail/layout_inventory_map_detail_top.h"

#include <algorithm>
#include <cmath>

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "system/input/input_actions.h"
#include "system/input/input.h"

namespace Layout {
namespace {

constexpr float kTopAnimationSpeed = 1.0f;
constexpr char kCursorPane[] = "CURSOR_prg";
constexpr char kSpotNamePane[] = "SPOT_NAME";
constexpr const char* kArrowPanes[] = {"arrow_left", "arrow_right", "arrow_up", "arrow_down"};
// The cursor's half range about the window centre.
constexpr float kCursorLimitX = 370.0f;
constexpr float kCursorLimitY = 190.0f;
// Layout units the cursor moves per frame at full tilt.
constexpr float kTopCursorSpeed = 15.0f;
// Frames of the timed presentation: before, during and after the glide.
constexpr int32_t kBeforeGlideFrames = 30;
constexpr int32_t kGlideFrames = 60;
constexpr int32_t kAfterGlideFrames = 60;
// The left stick of pad 0.
constexpr int32_t kCursorStick = 0;

}  // namespace

void LayoutInventoryMapDetailTop::Setup()
{
    drawPriority = kDrawLayer;
    m_state = kClosed;
    m_cursorX = m_cursorY = 0.0f;
    m_scrollRequestX = m_scrollRequestY = 0.0f;
    m_glideMode = m_glideSet = m_done = false;
    m_roomQuery.valid = false;
    LayoutInstance* instance = GetLayoutInstance();
    void* context = LayoutFrameContext();
    for (LayoutObject* handle : {&m_cursor, &m_arrows, &m_arrowLoop, &m_spot, &m_lineEffect, &m_ripple})
        handle->Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    for (const char* arrow : kArrowPanes)
        m_arrows.AddPane(arrow);
    m_spot.AddPane("R_line_eff");
    m_spot.AddPane("R_hamon");
}

void LayoutInventoryMapDetailTop::Cleanup()
{
    m_state = kClosed;
    m_roomQuery.valid = false;
    DropPicture();
}

void LayoutInventoryMapDetailTop::PlaceCursor(float x, float y) { m_cursor.SetPanePosition(x, y, kCursorPane); }

void LayoutInventoryMapDetailTop::Reset()
{
    m_cursorX = m_cursorY = 0.0f;
    PlaceCursor(0.0f, 0.0f);
    m_cursor.SetPaneVisible(kSpotNamePane, false);
    m_counter = 0;
    m_room = -1;
    m_roomQuery.valid = false;
}

void LayoutInventoryMapDetailTop::Open(bool glideMode)
{
    m_state = kOpening;
    m_glideMode = glideMode;
    Reset();
    m_cursor.PlayAnimation("CURSOR_IN", kTopAnimationSpeed, true);
    m_arrows.PlayAnimation("ARROW_IN", kTopAnimationSpeed, true);
    m_arrowLoop.PlayAnimation("ARROW_LOOP", kTopAnimationSpeed, true);
    for (const char* arrow : kArrowPanes)
        m_arrows.SetPaneVisible(arrow, false);
    m_spot.PlayAnimation("SPOT_IN", kTopAnimationSpeed, true);
    m_lineEffect.PlayAnimation("LINE_EFF_LOOP", kTopAnimationSpeed, true);
    m_ripple.PlayAnimation("HAMON_LOOP", kTopAnimationSpeed, true);
}

void LayoutInventoryMapDetailTop::Close()
{
    m_state = kClosing;
    m_done = false;
    m_cursor.PlayAnimation("CURSOR_OUT", kTopAnimationSpeed, true);
    m_arrows.PlayAnimation("ARROW_OUT", kTopAnimationSpeed, true);
    m_spot.PlayAnimation("SPOT_OUT", kTopAnimationSpeed, true);
}

void LayoutInventoryMapDetailTop::SetCursorOffset(int32_t x, int32_t y)
{
    m_cursorX = std::clamp(static_cast<float>(x), -kCursorLimitX, kCursorLimitX);
    m_cursorY = std::clamp(static_cast<float>(y), -kCursorLimitY, kCursorLimitY);
    PlaceCursor(m_cursorX, m_cursorY);
}

void LayoutInventoryMapDetailTop::StartGlide(float cursorX, float cursorY, float planX, float planY)
{
    m_targetCursorX = cursorX;
    m_targetCursorY = cursorY;
    m_targetPlanX = planX;
    m_targetPlanY = planY;
    m_glideSet = true;
}

void LayoutInventoryMapDetailTop::ClearGlide()
{
    m_targetCursorX = m_targetCursorY = m_targetPlanX = m_targetPlanY = 0.0f;
    m_glideSet = false;
}

void LayoutInventoryMapDetailTop::TakeScrollRequest(float* dx, float* dy)
{
    *dx = m_scrollRequestX;
    *dy = m_scrollRequestY;
    m_scrollRequestX = m_scrollRequestY = 0.0f;
}

void LayoutInventoryMapDetailTop::StepCursor(float stickX, float stickY)
{
    m_scrollRequestX = m_scrollRequestY = 0.0f;
    const float beforeX = m_cursorX;
    const float beforeY = m_cursorY;
    if (stickX != 0.0f || stickY != 0.0f) {
        m_cursorX += kTopCursorSpeed * stickX;
        m_cursorY += kTopCursorSpeed * stickY;
    }
    if (std::fabs(m_cursorX) > kCursorLimitX) {
        m_scrollRequestX = beforeX - m_cursorX;
        m_cursorX = std::clamp(m_cursorX, -kCursorLimitX, kCursorLimitX);
    }
    if (std::fabs(m_cursorY) > kCursorLimitY) {
        m_scrollRequestY = beforeY - m_cursorY;
        m_cursorY = std::clamp(m_cursorY, -kCursorLimitY, kCursorLimitY);
    }
    PlaceCursor(m_cursorX, m_cursorY);
}

void LayoutInventoryMapDetailTop::StepGlide()
{
    ++m_counter;
    if (m_counter < kGlideFrames) {
        const float d = static_cast<float>(kGlideFrames - m_counter);
        m_scrollRequestX = (m_targetPlanX - m_planScrollX) / d;
        m_scrollRequestY = (m_targetPlanY - m_planScrollY) / d;
        m_cursorX += (m_targetCursorX - m_cursorX) / d;
        m_cursorY += (m_targetCursorY - m_cursorY) / d;
        PlaceCursor(std::trunc(m_cursorX), std::trunc(m_cursorY));
        return;
    }
    m_state = kAfterGlide;
    m_counter = 0;
}

void LayoutInventoryMapDetailTop::Update()
{
    switch (m_state) {
    case kClosed:
        return;
    case kOpening:
        if (!m_cursor.IsAnimationPlaying()) {
            m_cursor.PlayAnimation("CURSOR_LOOP", kTopAnimationSpeed, true);
            m_state = !m_glideMode ? kInteractive : (m_glideSet ? kBeforeGlide : kAfterGlide);
        }
        break;
    case kInteractive: {
        const System::Input::StickVector stick =
            System::Input::GetStickVector(System::Input::GetPad(0), kCursorStick);
        StepCursor(stick.x, stick.y);
        break;
    }
    case kClosing:
        if (!m_cursor.IsAnimationPlaying())
            m_state = kClosed;
        break;
    case kBeforeGlide:
        if (++m_counter == kBeforeGlideFrames) {
            m_state = kGlide;
            m_counter = 0;
        }
        break;
    case kGlide:
        StepGlide();
        break;
    case kAfterGlide:
        if (++m_counter == kAfterGlideFrames) {
            m_done = true;
            m_counter = 0;
        }
        break;
    default:
        break;
    }
    UpdatePicture();
    if (GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutInventoryMapDetailTop::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kClosed || GetLayoutInstance() == nullptr)
        return;
    QueueLayoutDrawItem(frame, GetLayoutInstance()->CreateDrawItem(frame));
}

LayoutInventoryMapDetailTop* GetInventoryMapDetailTop()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutInventoryMapDetailTop>(LayoutInventoryMapDetailTop::kKind)
                              : nullptr;
}

}  // namespace Layout
