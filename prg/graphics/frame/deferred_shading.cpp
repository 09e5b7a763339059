// Deferred shading: the light of every parallel, point and spot light and
// of the flashlight is added into `sceneTarget` with full-screen draws of
// the deferred shader, restricted by the stencil to pixels the G-buffer
// lit, and the deferred fog is laid over them last.
#include <algorithm>
#include <cstdint>

#include "graphics/shader/classes/deferred_shader.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/renderer.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/frame/screen_targets.h"
#include "graphics/frame/screen_tile_grid.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/light_set.h"
#include "qmgl/model/draw/primitive_mesh.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace Graphics {

namespace {

// Colour ADD (ONE, ONE) and alpha ADD (ONE, ONE): light adds up.
constexpr uint32_t kLightBlendWord = 0x00111100u;
// Colour ADD (ONE, INV_SRC_ALPHA), alpha ADD (ONE, ZERO): fog over the light.
constexpr uint32_t kFogBlendWord = 0x00051100u;
constexpr uint32_t kLitReadMask = 0xC0;
// Pass k lights the pixels whose bits 6-7 hold its reference.
constexpr uint32_t kPassReferences[2] = {0x40, 0x80};

// G-buffer bindings handed to the deferred shaders.
constexpr int32_t kDepthBinding = 128;
constexpr int32_t kGBuffer0Binding = 129;
constexpr int32_t kGBuffer1Binding = 130;
constexpr int32_t kSceneBinding = 131;
constexpr int32_t kGBuffer2Binding = 132;

void BindDeferredTexture(qmgl::CShader* shader, int32_t binding, qmgl::CTexture* texture)
{
    shader->NotifyAccessories(binding, texture != nullptr ? &texture->Record() : nullptr, texture);
}

// A variation already chosen is not chosen again; the shader refuses one
// its file does not have.
void ChooseVariation(qmgl::CShader* shader, int32_t variation)
{
    if (!shader->HasOption(qmgl::kOptionVariation) ||
        shader->GetOptionIndex(qmgl::kOptionVariation) != static_cast<uint32_t>(variation))
        shader->SelectVariation(variation);
}

enum class LightDraw { kQuad, kTileGrid };

// Every pass of the begun shader, each over the pixels of its stencil
// reference, drawing the quad or the tile grid.
void DrawLightPasses(Renderer* renderer, qmgl::CShader* shader, LightDraw draw)
{
    qmgl::CGraphicsDevice* device = renderer->GetDevice();
    const int32_t passes = shader->BeginPasses();
    for (int32_t k = 0; k < passes; ++k) {
        if (!shader->BeginPass(k))
            break;
        SetStencilTest(device, kCompareEqual, kLitReadMask, kPassReferences[k < 1 ? 0 : 1]);
        shader->ApplyParameters();
        if (draw == LightDraw::kTileGrid) {
            if (ScreenTileGrid* grid = renderer->GetTileGrid())
                grid->Draw();
        } else if (qmgl::CQuadMesh* quad = renderer->GetFullScreenQuad()) {
            quad->Draw();
        }
        shader->EndPass();
    }
    shader->EndPasses();
}

// A parallel light's record with its direction in view space, normalised.
void ParallelRecordInView(const ParallelLightEntry& light, const Math::Matrix44& worldToView, Math::Vector4 out[2])
{
    out[0] = light.record[0];
    out[1] = light.record[1];
    Math::Vector3RotateByMatrix(&out[0], worldToView, light.record[0]);
    Math::Vector3NormalizeSafe(&out[0], out[0]);
}

void SetFlashLightOf(DeferredShader* shader, Renderer* renderer, const RenderFrame& frame,
                     const Math::Matrix44& worldToView)
{
    const SpotLightEntry& flashlight = frame.flashlight;
    FlashLightRecord record = FlashLightInView(flashlight, worldToView);
    TakeFlashLightProjector(frame, &record);
    shader->SetFlashLight(record);
    if (flashlight.shadowMapper != nullptr) {
        qmgl::CTexture* map = renderer->GetTarget(kShadowColour0);
        shader->SetFlashLightShadow(map != nullptr ? &map->Record() : nullptr,
                                    flashlight.shadowMapper->GetOutputMatrix());
    }
}

void CopyProjection(DeferredShader* shader, Renderer* renderer)
{
    CurrentViewBlock view{};
    if (ReadCurrentViewBlock(renderer->GetRenderContext(), &view))
        shader->viewToProjection = view.viewToProjection;
}

}  // namespace

void RenderFrame::DrawDeferredShading(Renderer* renderer)
{
    auto* shader = static_cast<DeferredShader*>(shaders[kDeferredShader]);
    qmgl::CGraphicsDevice* device = renderer != nullptr && renderer->CanDraw() ? renderer->GetDevice() : nullptr;
    qmgl::CDrawContext* context = device != nullptr ? renderer->GetDrawContext(0) : nullptr;
    if (shader == nullptr || context == nullptr)
        return;
    auto* fogShader = static_cast<DeferredFogShader*>(shaders[kDeferredFogShader]);

    RenderStateSnapshot state(device);
    SetTargetBlendEnable(device, 0, true);
    SetBlendModeAll(device, kLightBlendWord);
    SetCullMode(device, kCullNone);
    SetAlphaTest(device, false);
    SetDepthWrite(device, false);
    SetStencilTestEnable(device, false);
    SetDepthTest(device, false);
    const qmgl::S_VIEWPORT viewport = device->GetViewport(0);

    qmgl::CTexture* depthCopy = renderer->GetTarget(kDepthCopy);
    BindDeferredTexture(shader, kDepthBinding, depthCopy);
    BindDeferredTexture(shader, kGBuffer0Binding, renderer->GetGBuffer(0));
    BindDeferredTexture(shader, kGBuffer1Binding, renderer->GetGBuffer(1));
    BindDeferredTexture(shader, kSceneBinding, sceneTarget);
    BindDeferredTexture(shader, kGBuffer2Binding, renderer->GetGBuffer(2));
    qmgl::CTexture* tileLights = renderer->GetTarget(kLightCullTarget0);
    shader->SetTileLightTexture(tileLights != nullptr ? &tileLights->Record() : nullptr);
    shader->SetViewportSize(viewport.width, viewport.height);
    shader->ResetScreenTransform();
    if (fogShader != nullptr) {
        BindDeferredTexture(fogShader, kDepthBinding, depthCopy);
        fogShader->SetViewportSize(viewport.width, viewport.height);
        fogShader->ResetScreenTransform();
    }

    renderer->BeginMarker("Deferred Shading");
    qmgl::CShadowMapper* frameShadowLight = shadowLight;
    const Math::Matrix44& worldToView = mainCamera.view;

    const int32_t points = std::min(static_cast<int32_t>(pointLights.size()), kCulledLightLimit);
    for (int32_t i = 0; i < points; ++i) {
        Math::Vector4 record[4];
        PointRecordInView(pointLights[i], worldToView, record);
        shader->SetPointLight(i, record);
    }
    const int32_t spots = std::min(static_cast<int32_t>(spotLights.size()), kCulledLightLimit);
    for (int32_t i = 0; i < spots; ++i) {
        Math::Vector4 record[6];
        SpotRecordInView(spotLights[i], worldToView, record);
        shader->SetSpotLight(i, record);
    }

    // Parallel lights one by one; with point lights the first four ride
    // along in the point-light pass.
    const auto parallels = static_cast<int32_t>(parallelLights.size());
    const int32_t folded = points > 0 ? std::min(parallels, kFoldedParallelLimit) : 0;
    for (int32_t i = folded; i < parallels && lightSet != nullptr; ++i) {
        const ParallelLightEntry& light = parallelLights[i];
        Math::Vector4 record[2];
        ParallelRecordInView(light, worldToView, record);
        lightSet->SetDirectionalLights(1, record);
        const bool casts = light.shadowMapper != nullptr && light.shadowMapper == frameShadowLight;
        ChooseVariation(shader, casts ? kDeferredParallelShadow : kDeferredParallel);
        shader->shadowLight = casts ? frameShadowLight : nullptr;
        if (!context->BeginDraw(mainCamera, &fog, lightSet))
            break;
        if (!shader->Begin()) {
            context->EndDraw();
            break;
        }
        MarkShaderConstantsDirty(shader);
        DrawLightPasses(renderer, shader, LightDraw::kQuad);
        shader->End();
        context->EndDraw();
    }
    if (lightSet != nullptr)
        lightSet->SetDirectionalLights(0, nullptr);

    const bool flashlightOn = flashlightValid != 0;
    if (points > 0 && lightSet != nullptr) {
        SetCullMode(device, kCullBack);
        lightSet->SetLights64(0, nullptr);
        if (parallels > 0) {
            const int32_t n = std::min(parallels, kFoldedParallelLimit);
            Math::Vector4 records[2 * kFoldedParallelLimit];
            for (int32_t i = 0; i < n; ++i)
                ParallelRecordInView(parallelLights[i], worldToView, &records[2 * i]);
            lightSet->SetDirectionalLights(static_cast<uint32_t>(n), records);
        }
        const int32_t variation = PointPassVariation(
            parallels, frameShadowLight != nullptr, parallels > 0 && parallelLights[0].shadowMapper != nullptr);
        if (flashlightOn)
            SetFlashLightOf(shader, renderer, *this, worldToView);
        shader->flashLightFlag = flashlightOn ? 1 : 0;
        ChooseVariation(shader, variation);
        shader->shadowLight = frameShadowLight;
        if (context->BeginDraw(mainCamera, &fog, lightSet)) {
            if (shader->Begin()) {
                MarkShaderConstantsDirty(shader);
                shader->pointLightCount = points;
                CopyProjection(shader, renderer);
                const int32_t batches = LightBatchCount(points);
                for (int32_t j = 0; j < batches; ++j) {
                    if (j > 0) {
                        shader->flashLightFlag = 0;
                        ChooseVariation(shader, kDeferredPoint);
                    }
                    shader->lightPass = j;
                    DrawLightPasses(renderer, shader, LightDraw::kTileGrid);
                }
                shader->End();
            }
            context->EndDraw();
        }
        SetCullMode(device, kCullNone);
        lightSet->SetLights64(0, nullptr);
        lightSet->SetDirectionalLights(0, nullptr);
    }

    // Spot lights, and the flashlight alone when no point pass carried it.
    if ((spots > 0 || (flashlightOn && points == 0)) && lightSet != nullptr) {
        SetFlashLightOf(shader, renderer, *this, worldToView);
        lightSet->SetLights96(0, nullptr);
        shader->flashLightFlag = flashlightOn && points == 0 ? 1 : 0;
        ChooseVariation(shader, kDeferredSpot);
        shader->shadowLight = nullptr;
        shader->spotLightCount = spots;
        if (context->BeginDraw(mainCamera, nullptr, lightSet)) {
            if (shader->Begin()) {
                MarkShaderConstantsDirty(shader);
                CopyProjection(shader, renderer);
                const int32_t batches = LightBatchCount(spots);
                for (int32_t j = 0; j < batches; ++j) {
                    if (j > 0)
                        shader->flashLightFlag = 0;
                    shader->lightPass = j;
                    DrawLightPasses(renderer, shader, LightDraw::kTileGrid);
                }
                shader->End();
            }
            context->EndDraw();
        }
        shader->spotLightCount = 0;
        lightSet->SetLights96(0, nullptr);
    }
    shader->flashLightFlag = 0;

    if (fogShader != nullptr && fog.kind != 0) {
        SetBlendModeAll(device, kFogBlendWord);
        if (context->BeginDraw(mainCamera, &fog, lightSet)) {
            // Only pixels the G-buffer wrote take fog.
            SetStencilTest(device, kCompareNotEqual, kLitReadMask, 0);
            if (fogShader->Begin()) {
                MarkShaderConstantsDirty(fogShader);
                fogShader->BeginPasses();
                if (fogShader->BeginPass(0)) {
                    fogShader->ApplyParameters();
                    if (qmgl::CQuadMesh* quad = renderer->GetFullScreenQuad())
                        quad->Draw();
                    fogShader->EndPass();
                }
                fogShader->EndPasses();
                fogShader->End();
            }
            context->EndDraw();
        }
        SetStencilTestEnable(device, false);
    }

    renderer->EndMarker();
    state.Restore();
    // The end of the step closes the tile grid's part (it has nothing to do).
    if (ScreenTileGrid* grid = renderer->GetTileGrid())
        grid->Finish();
}

}  // namespace Graphics
