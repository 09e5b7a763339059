#include "layout/art_book/dab_window_pattern.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_frame_context.h"

namespace Layout {

void PlayDABAnimation(LayoutObject& handle, const char* name)
{
    handle.PlayAnimation(name, kDABAnimationSpeed, true);
}

void BindDABHandle(LayoutObject& handle, LayoutInstance* instance)
{
    handle.Setup(instance, LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

void DABWindowPattern::Bind(LayoutInstance* instance)
{
    m_instance = instance;
    BindDABHandle(m_main, instance);
}

void DABWindowPattern::Open(const char* animation)
{
    PlayDABAnimation(m_main, animation);
    m_state = DABWindowState::kOpening;
}

void DABWindowPattern::Close(const char* animation)
{
    PlayDABAnimation(m_main, animation);
    m_state = DABWindowState::kClosing;
}

void DABWindowPattern::Update()
{
    if (m_state == DABWindowState::kHidden)
        return;
    // Read before this update's frame: the update that ends the animation
    // leaves the layout busy, the next one settles it.
    const bool playing = m_main.IsAnimationPlaying();
    if (m_state == DABWindowState::kOpening && !playing)
        m_state = DABWindowState::kShown;
    else if (m_state == DABWindowState::kClosing && !playing)
        m_state = DABWindowState::kHidden;
    if (m_instance != nullptr)
        m_instance->AdvanceFrame();
}

void DABWindowPattern::QueueDraw(Graphics::RenderFrame* frame) const
{
    if (m_state != DABWindowState::kHidden && m_instance != nullptr)
        QueueLayoutDrawItem(frame, m_instance->CreateDrawItem(frame));
}

}  // namespace Layout
