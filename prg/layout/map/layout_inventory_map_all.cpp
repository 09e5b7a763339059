#include "layout/map/layout_inventory_map_all.h"

#include <algorithm>

#include "layout/map/inventory_map_manager.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/screen_data/map_all_data_manager.h"
#include "layout/layout_menu_services.h"

namespace Layout {
namespace {

constexpr float kMapAllSpeed = 1.0f;
constexpr int32_t kMapAllDrawLayer = 7;
// The three panes of the spot picture, shown and hidden together.
constexpr const char* kMapAllPicturePanes[] = {"img_spot_dummy_base", "R_img_spot_dummy", "R_frame_spot"};
constexpr const char* kMapAllPictureSlot = "R_img_spot_dummy";

}  // namespace

void LayoutInventoryMapAll::Setup()
{
    drawPriority = kMapAllDrawLayer;
    m_state = kClosed;
    m_autoMove = false;
    m_cursorX = 0.0f;
    m_cursorY = 0.0f;
    m_scroll = 0.0f;
    m_counter = 0;
    m_done = false;
    m_targetX = 0.0f;
    m_targetY = 0.0f;
    m_targetScroll = 0.0f;
    m_spot = -1;
    LayoutInstance* instance = GetLayoutInstance();
    const void* context = LayoutFrameContext();
    for (LayoutObject* handle : {&m_main, &m_loop, &m_ripple, &m_select, &m_now, &m_cursor})
        handle->Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    m_main.AddPane("R_line_eff");
    m_main.AddPane("R_hamon");
}

void LayoutInventoryMapAll::Cleanup()
{
    m_state = kClosed;
    if (m_pictureKind != -1)
        GetLayoutMenuServices()->RequestReleaseLayout(m_pictureKind);
}

void LayoutInventoryMapAll::Open(bool resetToCurrent, bool autoMove, bool hideCursor)
{
    m_state = kOpening;
    m_autoMove = autoMove;
    if (resetToCurrent)
        ResetToCurrentLocation();
    UpdateSpotUnderCursor(false);
    if (hideCursor)
        m_main.SetPaneVisible("CURSOR_prg", false);
    m_main.PlayAnimation("IN", kMapAllSpeed, true);
    m_loop.PlayAnimation("LOOP", kMapAllSpeed, true);
    m_ripple.PlayAnimation("HAMON_LOOP", kMapAllSpeed, true);
    m_select.PlayAnimation("SELECT_IN", kMapAllSpeed, true);
    m_now.PlayAnimation("NOW_IN", kMapAllSpeed, true);
    m_cursor.PlayAnimation("CURSOR_IN", kMapAllSpeed, true);
    if (!autoMove)
        return;
    const int32_t stage = Map::InventoryMapManager::GetInstance()->FindMapPoint().stage;
    for (int32_t i = 0; i < MapAllDataManager::kRecordCount; ++i) {
        const MapAreaRecord& spot = MapAllDataManager::GetArea(i);
        if (spot.area != stage)
            continue;
        int32_t x = 0;
        int32_t y = 0;
        m_main.GetPanePosition(spot.regionPane, &x, &y);
        m_targetScroll = std::clamp(static_cast<float>(-y), 0.0f, kMaxScroll);
        m_targetX = static_cast<float>(x);
        m_targetY = static_cast<float>(y) + m_targetScroll;
        return;
    }
}

void LayoutInventoryMapAll::Close(bool selected)
{
    m_state = kClosing;
    m_done = false;
    m_main.PlayAnimation("OUT", kMapAllSpeed, true);
    m_select.PlayAnimation("SELECT_OUT", kMapAllSpeed, true);
    m_now.PlayAnimation("NOW_OUT", kMapAllSpeed, true);
    m_cursor.PlayAnimation(selected ? "CURSOR_SELECT" : "CURSOR_OUT", kMapAllSpeed, true);
}

int32_t LayoutInventoryMapAll::GetSelectedLocationCode() const
{
    return m_spot >= 0 ? MapAllDataManager::GetArea(m_spot).areaId : -1;
}

void LayoutInventoryMapAll::SetPicturePanesVisible(bool visible)
{
    for (const char* pane : kMapAllPicturePanes)
        m_main.SetPaneVisible(pane, visible);
}

void LayoutInventoryMapAll::BindPicture()
{
    m_main.BindChildLayout(kMapAllPictureSlot, m_pictureKind, 0);
    SetPicturePanesVisible(true);
    m_picturePending = false;
}

void LayoutInventoryMapAll::Update()
{
    switch (m_state) {
    case kClosed:
        return;
    case kOpening:
        if (!m_main.IsAnimationPlaying()) {
            m_select.PlayAnimation("SELECT_LOOP", kMapAllSpeed, true);
            m_now.PlayAnimation("NOW_LOOP", kMapAllSpeed, true);
            m_cursor.PlayAnimation("CURSOR_LOOP", kMapAllSpeed, true);
            m_state = m_autoMove ? kWaitBeforeMove : kInteractive;
        }
        break;
    case kInteractive:
        UpdateCursor();
        break;
    case kClosing:
        if (!m_main.IsAnimationPlaying()) {
            for (LayoutObject* handle : {&m_main, &m_loop, &m_ripple, &m_select, &m_now, &m_cursor})
                handle->StopAnimation();
            m_state = kClosed;
        }
        break;
    case kWaitBeforeMove:
        if (++m_counter >= kAutoMoveWaitFrames) {
            m_state = kAutoMove;
            m_counter = 0;
        }
        break;
    case kAutoMove:
        StepAutoMove();
        break;
    case kWaitAfterMove:
        if (++m_counter >= kAutoMoveWaitFrames) {
            m_done = true;
            m_counter = 0;
        }
        break;
    default:
        break;
    }
    if (m_state == kClosed)
        return;
    if (m_picturePending && GetLayoutMenuServices()->IsLayoutLoaded(m_pictureKind))
        BindPicture();
    AdvanceWithParts();
}

void LayoutInventoryMapAll::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kClosed)
        QueueInstance(frame, GetLayoutInstance());
}

LayoutInventoryMapAll* GetInventoryMapAll()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutInventoryMapAll>(LayoutInventoryMapAll::kKind) : nullptr;
}

}  // namespace Layout
