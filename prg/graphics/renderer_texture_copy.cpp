// The renderer's full-screen copy of a texture over the current target.
#include "graphics/frame/render_state.h"
#include "graphics/renderer.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"

namespace Graphics {
namespace {

constexpr uint32_t kBlendColour = 0xFFFFFFFFu;
constexpr uint32_t kCopyColour = 0x00FFFFFFu;

}  // namespace

void Renderer::CopyTextureToTarget(qmgl::CTexture* texture, bool blend)
{
    if (!CanDraw() || !m_device->Begin2D())
        return;
    qmgl::CRenderTarget* target = m_device->qmgl::CGraphicsContext::GetRenderTarget(0);
    const int32_t width = target != nullptr ? static_cast<int32_t>(target->GetWidth()) : 0;
    const int32_t height = target != nullptr ? static_cast<int32_t>(target->GetHeight()) : 0;
    Select2DProgram(m_device, 2 * (blend ? 1u : 0u) + kCopyProgram);
    SetTargetBlendEnable(m_device, 0, false);
    const bool alphaTest = m_device->IsAlphaTestEnabled();
    SetAlphaTest(m_device, false);
    m_device->SetPixelTexture(0, texture != nullptr ? &texture->Record() : nullptr);
    const int32_t position[4] = {0, 0, width, height};
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_device->DrawQuadI(position, whole, blend ? kBlendColour : kCopyColour, 0.0f);
    Select2DProgram(m_device, kRestingProgram);
    if (alphaTest)
        SetAlphaTest(m_device, true);
    m_device->End2D();
}

}  // namespace Graphics
