#include "layout/photo/photo_mode_key_layout.h"

#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/photo/photo_mode_layout_common.h"

namespace Layout {
namespace {

constexpr float kKeyGuideSpeed = 1.0f;

}  // namespace

void PhotoModeKeyLayout::Setup()
{
    drawPriority = kPhotoModePanelPriority;
    m_handle.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

void PhotoModeKeyLayout::PlayIn() { m_handle.PlayAnimation("IN", kKeyGuideSpeed, true); }

void PhotoModeKeyLayout::PlayOut() { m_handle.PlayAnimation("OUT", kKeyGuideSpeed, true); }

void PhotoModeKeyLayout::Update() { StepPhotoModeLayout(GetLayoutInstance()); }

void PhotoModeKeyLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    QueueInstance(frame, GetLayoutInstance());
}

PhotoModeKeyLayout* GetPhotoModeKey()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<PhotoModeKeyLayout>(PhotoModeKeyLayout::kKind) : nullptr;
}

}  // namespace Layout
