#include "layout/photo/photo_mode_camera_effect_layout.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/photo/photo_mode_layout_common.h"

namespace Layout {
namespace {

constexpr float kOverlaySpeed = 1.0f;
// The draw item's request for a copy of the current picture.
constexpr uint8_t kWantsPictureCopy = 1;

}  // namespace

void PhotoModeCameraEffectLayout::Setup()
{
    drawPriority = kPhotoModeOverlayPriority;
    m_handle.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

void PhotoModeCameraEffectLayout::Play(const char* name) { m_handle.PlayAnimation(name, kOverlaySpeed, true); }

void PhotoModeCameraEffectLayout::Seek(const char* name, float position) { m_handle.SeekAnimation(name, position); }

void PhotoModeCameraEffectLayout::Update() { StepPhotoModeLayout(GetLayoutInstance()); }

void PhotoModeCameraEffectLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    const LayoutInstance* instance = GetLayoutInstance();
    LayoutDrawItem* item = instance != nullptr ? instance->CreateDrawItem(frame) : nullptr;
    if (item == nullptr)
        return;
    item->wantsImage = kWantsPictureCopy;
    QueueLayoutDrawItem(frame, item);
}

PhotoModeCameraEffectLayout* GetPhotoModeCameraEffect(int32_t kind)
{
    if (kind < PhotoModeCameraEffectLayout::kFirstKind || kind > PhotoModeCameraEffectLayout::kLastKind)
        return nullptr;
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<PhotoModeCameraEffectLayout>(kind) : nullptr;
}

}  // namespace Layout
