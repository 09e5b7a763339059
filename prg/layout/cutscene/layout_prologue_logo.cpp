#include "layout/cutscene/layout_prologue_logo.h"

#include "system/pause_manager.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"

namespace Layout {

void LayoutPrologueLogo::Setup()
{
    m_state = kHidden;
    m_handle.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

void LayoutPrologueLogo::Show()
{
    constexpr float kLogoSpeed = 1.0f;
    m_state = kPlaying;
    m_handle.PlayAnimation("IN", kLogoSpeed, true);
}

void LayoutPrologueLogo::Update()
{
    if (m_state == kHidden || Game::PauseManager::GetInstance()->GetPauseLevel() != 0)
        return;
    if (!m_handle.IsAnimationPlaying())
        m_state = kHidden;
    if (GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutPrologueLogo::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kHidden)
        QueueInstance(frame, GetLayoutInstance());
}

LayoutPrologueLogo* GetPrologueLogo()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutPrologueLogo>(LayoutPrologueLogo::kKind) : nullptr;
}

}  // namespace Layout
