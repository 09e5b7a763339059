#include "layout/ingame_window/ingame_place_parts.h"

namespace Layout {
namespace {

constexpr float kPlaceSpeed = 1.0f;

}  // namespace

IngameNextPlacePart::~IngameNextPlacePart()
{
    m_handle.Clear();
    m_loopHandle.Clear();
}

void IngameNextPlacePart::Setup(LayoutInstance* instance, void* frameContext)
{
    m_state = kIdle;
    m_placeId = -1;
    m_handle.Setup(instance, frameContext, kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
    m_handle.AddPane("R_placelight_00");
    m_handle.AddPane("R_notice_base_00");
    m_loopHandle.Setup(instance, frameContext, kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
}

void IngameNextPlacePart::Show(int32_t placeId)
{
    m_placeId = placeId;
    m_state = kOpening;
    m_handle.SetPaneVisible("NEXT_PLACE", true);
    m_handle.SetMessageText("sfnt_notice_place_00", placeId, false);
    m_handle.PlayAnimation("NEXT_PLACE_IN", kPlaceSpeed, true);
    m_loopHandle.PlayAnimation("NEXT_PLACE_LOOP", kPlaceSpeed, true);
}

void IngameNextPlacePart::Close()
{
    if (m_state == kIdle || m_state == kClosing)
        return;
    m_state = kClosing;
    m_handle.PlayAnimation("NEXT_PLACE_OUT", kPlaceSpeed, true);
}

void IngameNextPlacePart::Hide()
{
    if (m_state == kIdle)
        return;
    m_state = kIdle;
    m_handle.SetPaneVisible("NEXT_PLACE", false);
}

void IngameNextPlacePart::Step()
{
    const bool done = !m_handle.IsAnimationPlaying();
    if (m_state == kOpening && done)
        m_state = kShown;
    else if (m_state == kClosing && done)
        m_state = kIdle;
}

IngamePlacePart::~IngamePlacePart()
{
    m_handle.Clear();
    m_loopHandle.Clear();
    m_textHandle.Clear();
}

void IngamePlacePart::Setup(LayoutInstance* instance, void* frameContext)
{
    m_state = kIdle;
    m_placeId = -1;
    m_handle.Setup(instance, frameContext, kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
    m_handle.AddPane("R_placelight");
    m_loopHandle.CopyFrom(m_handle);
    m_textHandle.Setup(instance, frameContext, kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
}

void IngamePlacePart::Show(int32_t placeId)
{
    m_placeId = placeId;
    m_state = kShowing;
    m_handle.SetPaneVisible("PLACE", true);
    m_handle.SetMessageText("sfnt_notice_place", placeId, false);
    m_handle.PlayAnimation("P_BASE_IN", kPlaceSpeed, true);
    m_loopHandle.PlayAnimation("P_LOOP", kPlaceSpeed, true);
    m_textHandle.PlayAnimation("P_SFNT_IN", kPlaceSpeed, true);
}

void IngamePlacePart::Leave()
{
    m_handle.PlayAnimation("P_BASE_OUT", kPlaceSpeed, true);
    m_textHandle.PlayAnimation("P_SFNT_OUT", kPlaceSpeed, true);
    m_state = kClosing;
}

void IngamePlacePart::Close()
{
    if (m_state == kShowing)
        Leave();
}

void IngamePlacePart::Hide()
{
    if (m_state == kIdle)
        return;
    m_state = kIdle;
    m_handle.SetPaneVisible("PLACE", false);
}

void IngamePlacePart::Step()
{
    const bool done = !m_handle.IsAnimationPlaying();
    if (m_state == kShowing && done)
        Leave();  // the name leaves by itself once it has come in
    else if (m_state == kClosing && done)
        m_state = kIdle;
}

}  // namespace Layout
