#include "layout/art_book/dab_art_work_pattern.h"

#include "layout/layout_data_resource.h"
#include "layout/layout_frame_context.h"

namespace Layout {
namespace {

constexpr float kPatternSpeed = 1.0f;

}  // namespace

DABArtWorkPatternLayout::DABArtWorkPatternLayout(LayoutInstance* instance, int32_t priority,
                                                 const char* openAnimation, const char* closeAnimation)
    : LayoutBase(instance), m_priority(priority), m_openAnimation(openAnimation), m_closeAnimation(closeAnimation)
{
}

DABArtWorkPatternLayout::~DABArtWorkPatternLayout() { m_main.Clear(); }

void DABArtWorkPatternLayout::Setup()
{
    drawPriority = m_priority;
    m_main.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

void DABArtWorkPatternLayout::Open()
{
    m_main.PlayAnimation(m_openAnimation, kPatternSpeed, true);
    m_state = kOpening;
}

void DABArtWorkPatternLayout::Close()
{
    m_main.PlayAnimation(m_closeAnimation, kPatternSpeed, true);
    m_state = kClosing;
}

void DABArtWorkPatternLayout::Update()
{
    if (m_state == kHidden)
        return;
    if (m_state == kOpening && !m_main.IsAnimationPlaying())
        m_state = kShown;
    else if (m_state == kClosing && !m_main.IsAnimationPlaying())
        m_state = kHidden;
    if (const LayoutInstance* instance = GetLayoutInstance())
        instance->AdvanceFrame();
}

void DABArtWorkPatternLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kHidden)
        QueueInstance(frame, GetLayoutInstance());
}

}  // namespace Layout
