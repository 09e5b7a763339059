// Light culling: the depth copy is reduced twice, then every 16 x 16-pixel
// tile learns which of up to 32 point lights, 32 spot lights and the
// flashlight touch it. The tile lights stay in light-cull target 0 for
// deferred shading.
#include <algorithm>
#include <cstdint>

#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/renderer.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/frame/screen_targets.h"
#include "graphics/shader/classes/tiled_light_cull_shader.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/draw/primitive_mesh.h"

namespace Graphics {

namespace {

constexpr int32_t kCullTileSize = 16;
constexpr int32_t kDepthReductionPass = 0;
constexpr int32_t kRangeReductionPass = 1;
constexpr int32_t kTileLightPass = 4;
constexpr uint32_t kNoCulling = 1;

struct CullDraw {
    qmgl::CTexture* target;
    qmgl::CTexture* input;
    int32_t inputWidth;
    int32_t inputHeight;
    int32_t pass;
};

// One full-screen draw of the cull shader into `draw.target`. Every size
// the shader divides by is set before the draw.
void DrawCullPass(Renderer* renderer, RenderFrame* frame, TiledLightCullShader* shader, const CullDraw& draw,
                  int32_t frameWidth, int32_t frameHeight)
{
    if (!renderer->PushTarget(draw.target, false))
        return;
    qmgl::CGraphicsDevice* device = renderer->GetDevice();
    qmgl::CDrawContext* context = renderer->GetDrawContext(0);
    if (context != nullptr && context->BeginDraw(frame->mainCamera, nullptr, frame->lightSet)) {
        if (shader->Begin()) {
            shader->BeginPasses();
            MarkShaderConstantsDirty(shader);
            if (shader->BeginPass(draw.pass)) {
                const qmgl::S_VIEWPORT viewport = device->GetViewport(0);
                shader->SetViewportSize(viewport.width, viewport.height);
                shader->inputWidth = draw.inputWidth;
                shader->inputHeight = draw.inputHeight;
                shader->SetFrameBufferSize(frameWidth, frameHeight);
                shader->SetInputTexture(draw.input != nullptr ? &draw.input->Record() : nullptr);
                shader->ApplyParameters();
                if (qmgl::CQuadMesh* quad = renderer->GetFullScreenQuad())
                    quad->Draw();
                shader->EndPass();
            }
            shader->EndPasses();
            shader->End();
        }
        context->EndDraw();
    }
    renderer->PopTarget();
}

int32_t TextureWidthOf(const qmgl::CTexture* texture)
{
    return texture != nullptr ? texture->Record().width : 0;
}

int32_t TextureHeightOf(const qmgl::CTexture* texture)
{
    return texture != nullptr ? texture->Record().height : 0;
}

}  // namespace

void RenderFrame::CullLights(Renderer* renderer)
{
    auto* shader = static_cast<TiledLightCullShader*>(shaders[kTiledLightCullShader]);
    qmgl::CGraphicsDevice* device = renderer != nullptr && renderer->CanDraw() ? renderer->GetDevice() : nullptr;
    if (shader == nullptr || device == nullptr)
        return;
    renderer->BeginMarker("Light Cull");
    RenderStateSnapshot state(device);
    SetAlphaTest(device, false);
    SetTargetBlendEnable(device, 0, false);
    SetDepthWrite(device, false);
    SetDepthTest(device, false);
    SetCullMode(device, kNoCulling);

    qmgl::CTexture* tileTarget1 = renderer->GetTarget(kLightCullTarget1);
    shader->SetSecondInputTexture(tileTarget1 != nullptr ? &tileTarget1->Record() : nullptr);
    shader->ResetScreenTransform();
    shader->SetTileSize(kCullTileSize, kCullTileSize);

    const qmgl::CRenderTarget* depthStencil = renderer->GetDepthStencil();
    const int32_t frameWidth = depthStencil != nullptr ? depthStencil->GetWidth() : 0;
    const int32_t frameHeight = depthStencil != nullptr ? depthStencil->GetHeight() : 0;
    qmgl::CTexture* depthReduction = renderer->GetTarget(kDepthReduction);
    qmgl::CTexture* rangeReduction = renderer->GetTarget(kLightCullReduction0);

    DrawCullPass(renderer, this, shader,
                 {depthReduction, renderer->GetTarget(kDepthCopy), frameWidth, frameHeight, kDepthReductionPass},
                 frameWidth, frameHeight);
    DrawCullPass(renderer, this, shader,
                 {rangeReduction, depthReduction, TextureWidthOf(depthReduction), TextureHeightOf(depthReduction),
                  kRangeReductionPass},
                 frameWidth, frameHeight);

    const Math::Matrix44& worldToView = mainCamera.view;
    const int32_t points = std::min(static_cast<int32_t>(pointLights.size()), kCulledLightLimit);
    for (int32_t i = 0; i < points; ++i) {
        Math::Vector4 record[4];
        PointRecordInView(pointLights[i], worldToView, record);
        shader->SetPointLight(record, i);
    }
    const int32_t spots = std::min(static_cast<int32_t>(spotLights.size()), kCulledLightLimit);
    for (int32_t i = 0; i < spots; ++i) {
        Math::Vector4 record[6];
        SpotRecordInView(spotLights[i], worldToView, record);
        shader->SetSpotLight(record, i);
    }
    // The flashlight goes to the shader whether or not it is on.
    FlashLightRecord flashRecord = FlashLightInView(flashlight, worldToView);
    TakeFlashLightProjector(*this, &flashRecord);
    shader->SetFlashLight(flashRecord);

    shader->pointLightCount = points;
    DrawCullPass(renderer, this, shader,
                 {renderer->GetTarget(kLightCullTarget0), rangeReduction, TextureWidthOf(rangeReduction),
                  TextureHeightOf(rangeReduction), kTileLightPass},
                 frameWidth, frameHeight);

    renderer->EndMarker();
    state.Restore();
}

}  // namespace Graphics
