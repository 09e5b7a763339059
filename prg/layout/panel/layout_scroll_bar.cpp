#include "layout/panel/layout_scroll_bar.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/object/layout_panes.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

// Source panes of the two part layouts, and the part root they clone under.
constexpr char kFrameSource[] = "ALL";
constexpr char kThumbSource[] = "move_prg";
constexpr char kPartParent[] = "root";
// The frame and thumb panes inside the clones.
constexpr char kFramePane[] = "Frame";
constexpr char kThumbPane[] = "Parts";
// The thumb's fixed width and x, and how much longer the frame is than the
// track.
constexpr int16_t kThumbWidth = 20;
constexpr float kThumbX = 1.0f;
constexpr float kFrameExtra = 15.0f;
constexpr float kScrollPlaySpeed = 1.0f;

}  // namespace

void LayoutScrollBar::Setup(LayoutInstance* owner, const void* frameContext, const char* frameAnchorName,
                            const char* thumbAnchorName, float trackLength, LayoutInstance* framePart,
                            LayoutInstance* thumbPart, int32_t index)
{
    m_trackLength = trackLength;
    m_state = kHidden;
    m_visibleCount = 0;
    m_totalCount = 0;
    m_thumbLength = 0.0f;
    m_frameAnchor = FindLayoutPane(owner, frameAnchorName);
    m_thumbAnchor = FindLayoutPane(owner, thumbAnchorName);
    // The clones copy the sources' visibility.
    qmgl::scl::CPane* frameSource = FindLayoutPane(framePart, kFrameSource);
    qmgl::scl::CPane* thumbSource = FindLayoutPane(thumbPart, kThumbSource);
    ShowPaneIfAny(frameSource, true);
    ShowPaneIfAny(thumbSource, true);
    m_frameHandle.Setup(framePart, frameContext, kHandlePartFollower, frameAnchorName, kFrameSource, index,
                        kPartParent, owner);
    m_thumbHandle.Setup(thumbPart, frameContext, kHandlePartFollower, thumbAnchorName, kThumbSource, index,
                        kPartParent, owner);
    ShowPaneIfAny(frameSource, false);
    ShowPaneIfAny(thumbSource, false);
    m_frame = m_frameHandle.FindPane(kFramePane);
    m_thumb = m_thumbHandle.FindPane(kThumbPane);
}

void LayoutScrollBar::SetRange(int32_t visibleCount, int32_t totalCount, int32_t position, int32_t basePosition)
{
    m_visibleCount = visibleCount;
    m_totalCount = totalCount;
    m_position = position;
    m_basePosition = basePosition;
    if (visibleCount >= totalCount) {
        ShowPaneIfAny(m_frame, false);
        ShowPaneIfAny(m_thumb, false);
        return;
    }
    ShowPaneIfAny(m_frame, true);
    ShowPaneIfAny(m_thumb, true);
    m_thumbLength = static_cast<float>(visibleCount) / static_cast<float>(totalCount) * m_trackLength;
    if (m_thumbLength < kMinThumbLength)
        m_thumbLength = kMinThumbLength;
    if (m_thumb != nullptr)
        m_thumb->SetSize(Math::SaturateToInt16(m_thumbLength), kThumbWidth);
    if (m_frame != nullptr)
        m_frame->SetSize(Math::SaturateToInt16(m_trackLength + kFrameExtra), m_frame->GetHeight());
    PlaceThumb();
}

void LayoutScrollBar::SetPosition(int32_t position, int32_t basePosition)
{
    m_position = position;
    m_basePosition = basePosition;
    PlaceThumb();
}

void LayoutScrollBar::PlaceThumb()
{
    // Any positions and counts: the differences are taken in 64 bits.
    const int64_t offset = int64_t{m_position} - m_basePosition;
    const int64_t range = int64_t{m_totalCount} - m_visibleCount;
    const float free = m_trackLength - m_thumbLength;
    float y;
    if (offset <= 0)
        y = free * 0.5f;
    else if (offset >= range)
        y = -free * 0.5f;
    else
        y = free * 0.5f - free / static_cast<float>(range) * static_cast<float>(offset);
    // The runtime's setter leaves changes within its epsilon alone.
    if (m_thumb != nullptr)
        m_thumb->SetTranslation(kThumbX, y, 0.0f);
}

void LayoutScrollBar::PlayBoth(const char* name)
{
    m_frameHandle.PlayAnimation(name, kScrollPlaySpeed, true);
    m_thumbHandle.PlayAnimation(name, kScrollPlaySpeed, true);
}

void LayoutScrollBar::Show()
{
    m_state = kEntering;
    PlayBoth("IN");
}

void LayoutScrollBar::PlayChange()
{
    m_state = kEntering;
    PlayBoth("CHANGE");
}

void LayoutScrollBar::Hide()
{
    m_state = kLeaving;
    PlayBoth("OUT");
}

void LayoutScrollBar::ShowAtOnce()
{
    m_state = kShown;
    m_frameHandle.SeekCurrentAnimation(1.0f);
    m_thumbHandle.SeekCurrentAnimation(1.0f);
}

void LayoutScrollBar::SetBarVisible(bool visible)
{
    const bool shown = visible && m_visibleCount < m_totalCount;
    ShowPaneIfAny(m_frame, shown);
    ShowPaneIfAny(m_thumb, shown);
}

void LayoutScrollBar::Update()
{
    m_frameHandle.UpdateAnchor();
    m_thumbHandle.UpdateAnchor();
    if (m_state == kEntering && !m_frameHandle.IsAnimationPlaying())
        m_state = kShown;
    else if (m_state == kLeaving && !m_frameHandle.IsAnimationPlaying())
        m_state = kHidden;
}

}  // namespace Layout
