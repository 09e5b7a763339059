// Copy of a whole texture over colour target 0 of the recorded top set, as the
// frame renderer and the screen capture use it between a push and a pop. The
// state commands are written only where the recorded state differs, so a
// repeated copy of the same texture records the 2D begin, the quad and the 2D
// end alone.
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"

namespace qmgl {
namespace {

// Texture rgb times the vertex colour, vertex alpha: with opaque white, a copy.
constexpr uint32_t kCopyPixelShader = 1;
// Opaque white (red in bits 0-7).
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

}  // namespace

void CGraphicsDevice::DrawTextureToTarget(CTextureObject* texture)
{
    // The callers always push a set with a colour target first; without one
    // there is no size for the quad, so nothing at all is recorded.
    CRenderTarget* target = CGraphicsContext::GetRenderTarget(0);
    if (target == nullptr || !Begin2D())
        return;
    Set2DPixelShader(kCopyPixelShader, nullptr);
    const uint32_t blendOff = MakeCommand(DL_SET_BLEND_ENABLE, 0);  // target 0, off
    RecordStateCommand(&blendOff, 1);
    // Pixel slot 0: the record's selected view with its own sampler key; no
    // texture unbinds (no view, key with all bits set).
    if (texture != nullptr)
        RecordOverlayPixelTexture(SelectedShaderView(texture->Record()), RecordSamplerKey(texture->Record()),
                                  texture->Record().resource);
    else
        RecordOverlayPixelTexture(nullptr, kUnusedSamplerKey, nullptr);
    const int32_t position[4] = {0, 0, static_cast<int32_t>(target->GetWidth()),
                                 static_cast<int32_t>(target->GetHeight())};
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    DrawQuadI(position, whole, kOpaqueWhite, 0.0f);
    End2D();
}

}  // namespace qmgl
