// The effect passes: the 3D effects into translucent buffer 0, the rain,
// the two ghost masks and the shrink effect (DrawEffects), then the
// screen-space effects with an orthographic camera (DrawEffects2D). Every
// effect group is drawn through the frame's effect recorder under the
// effect system's lock, held for that one call.
#include <cmath>

#include "graphics/frame/rain_renderer.h"
#include "graphics/frame/draw_callback.h"
#include "graphics/frame/frame_effect_recorder.h"
#include "graphics/frame/late_pass_support.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/frame/screen_targets.h"
#include "graphics/renderer.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/draw/primitive_mesh.h"
#include "qmgl/model/light_set.h"
#include "qmgl/shader/shader_options.h"

namespace Graphics {

namespace {

// Effect buffers by their step.
constexpr int32_t kEffectBuffer3D = 0;
constexpr int32_t kEffectBufferShrink = 1;
constexpr int32_t kEffectBuffer2D = 2;
constexpr int32_t kEffectBufferGhostMask = 4;
// The effect shader's texture slot of the scene depth.
constexpr int32_t kEffectDepthSlot = 3;
// Full-screen passes of the screen-configuration and ghost effect shaders.
constexpr int32_t kGammaDepthCopyPass = 3;
constexpr int32_t kGhostMaskFillPass = 0;
constexpr int32_t kGhostMaskEffectPass = 1;
// Ghost-mask blend: colour ADD (ONE, ZERO), alpha ADD (ONE, INV_SRC_ALPHA).
constexpr uint32_t kGhostMaskBlendWord = 0x00501100u;
// Shrink blends: a plain copy; the composite adds what is under it scaled
// by the source alpha; afterwards back to ordinary alpha blending.
constexpr uint32_t kShrinkCopyBlendWord = 0x00001100u;
constexpr uint32_t kShrinkCompositeBlendWord = 0x00441100u;
constexpr uint32_t kAlphaBlendWord = 0x00554400u;
// The shrink blur's texel offsets over the quarter-size buffers.
constexpr float kShrinkOffsetX = 0.004166667f;  // 1 / 240
constexpr float kShrinkOffsetY = 0.008333334f;  // 1 / 120
// The ghost mask's depth bias during its effect group.
constexpr float kGhostMaskBiasConstant = 1.0f;
constexpr float kGhostMaskBiasSlope = -0.000001f;
// Stencil bits 3-5 that translucent surfaces set.
constexpr uint32_t kShrinkStencilReference = 0x18;
constexpr uint32_t kShrinkStencilMask = 0x38;
constexpr uint32_t kShrinkQuadColour = 0xFFFFFFFFu;
// The 2D effect camera: 35 degrees from (0, 0, 10), then orthographic.
constexpr float kEffect2DCameraFieldOfView = 0.61086524f;
constexpr float kEffect2DScaleX = 0.16f;
constexpr float kEffect2DScaleY = 0.2777778f;
// Rain shader variations: without and with the flashlight.
constexpr int32_t kRainPlainVariation = 0;
constexpr int32_t kRainFlashlightVariation = 1;
// The spot-light list of a light set.
constexpr uint32_t kSpotLightList = 2;



void DrawEffectQuad(Renderer* renderer)
{
    if (qmgl::CQuadMesh* quad = renderer->GetFullScreenQuad())
        quad->Draw();
}

// Variation 0 needs the file to have variations, 1 to have several; one
// already chosen is not chosen again.
void ChooseRainVariation(qmgl::CShader* shader, int32_t variation)
{
    const bool present = variation == 0 ? shader->HasOption(qmgl::kOptionVariation)
                                        : shader->HasSeveralOptions(qmgl::kOptionVariation);
    if (present && shader->GetOptionIndex(qmgl::kOptionVariation) != static_cast<uint32_t>(variation))
        shader->SelectVariation(variation);
}

void ClearSpotLights(qmgl::CLightSet* set)
{
    if (set != nullptr)
        set->SetLights96(0, nullptr);
}

}  // namespace

void MakeEffect2DCamera(const qmgl::CCamera& mainCamera, qmgl::CCamera* out)
{
    *out = mainCamera;
    out->SetEye(Math::Vector4{0.0f, 0.0f, 10.0f, 1.0f});
    out->SetTarget(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    out->SetFieldOfView(kEffect2DCameraFieldOfView);
    out->Update(true, true);
    const float nearPlane = out->nearPlane;
    const float farPlane = out->farPlane;
    const float d = 1.0f / (nearPlane - farPlane);
    Math::Matrix44 projection{};
    projection.r[0].x = kEffect2DScaleX;
    projection.r[1].y = kEffect2DScaleY;
    if ((qmgl::GetProjectionMode() & qmgl::kProjectionModeZeroToOne) != 0) {
        projection.r[2].z = d;
        projection.r[3].z = d * nearPlane;
    } else {
        projection.r[2].z = 2.0f * d;
        projection.r[3].z = (nearPlane + farPlane) * d;
    }
    projection.r[3].w = 1.0f;
    out->projection = projection;
    out->viewProjection = Math::MatrixMultiply(out->rolledView, projection);
}

void RenderFrame::DrawEffectGroup(int32_t buffer, qmgl::CShader* shader, const qmgl::CCamera& camera)
{
    FrameEffectRecorder* recorder = GetFrameEffectRecorder();
    if (recorder == nullptr)
        return;
    recorder->Lock();
    recorder->DrawGroup(GetEffectBuffer(buffer), shader, effectLightSet, camera);
    recorder->Unlock();
}

void RenderFrame::DrawEffects(Renderer* renderer)
{
    for (DrawCallback* callback : m_drawCallbacks)
        callback->OnBeginEffect(renderer, this);
    auto* effectShader = dynamic_cast<qmgl::CQMGLEffectShader*>(shaders[kEffectShader]);
    qmgl::CGraphicsDevice* device = LateDrawingDevice(renderer);
    if (effectShader == nullptr || device == nullptr)
        return;
    RenderStateSnapshot state(device);
    const bool effectsOn = switches[kSwitchEffects] != 0;
    qmgl::CRenderTarget* depthStencil = renderer->GetDepthStencil();
    qmgl::CTexture* translucent0 = renderer->GetTranslucentBuffer(0);
    qmgl::CTexture* effectDepth = renderer->GetTarget(kEffectDepthCopy);
    qmgl::CDrawContext* context = renderer->GetDrawContext(0);

    if (effectsOn) {
        renderer->BeginMarker("Effect");
        if (depthStencil != nullptr && PushTextureTargets(device, &translucent0, 1, depthStencil, false, 0)) {
            effectShader->SetResourceSlot(kEffectDepthSlot, TextureRecord(effectDepth));
            DrawEffectGroup(kEffectBuffer3D, effectShader, mainCamera);
            device->PopRenderTargets(kResolveTarget0);
        }
        renderer->EndMarker();
    }
    DrawRain(renderer, translucent0, depthStencil);

    auto* gamma = dynamic_cast<ScreenConfigShader*>(shaders[kGammaShader]);
    auto* ghostEffect = dynamic_cast<GhostEffectShader*>(shaders[kGhostMaskShader]);
    qmgl::CRenderTarget* ghostDepth = TextureTarget(renderer->GetGhostMaskTarget(2));
    if (gamma != nullptr && ghostEffect != nullptr) {
        renderer->BeginMarker("Ghost Mask 1st");
        if (ghostDepth != nullptr && PushTextureTargets(device, nullptr, 0, ghostDepth, true,
                                                        kClearDepth | kClearStencil, 0, 1.0f, 0)) {
            RenderStateSnapshot copyState(device);
            DrawScreenDepthPass(renderer, this, gamma, kGammaDepthCopyPass, effectDepth);
            device->PopRenderTargets(0);
            copyState.Restore();
        }
        renderer->EndMarker();
    }

    auto* shrink = dynamic_cast<ShrinkBlendShader*>(shaders[kShrinkBlendShader]);
    if (shrink != nullptr && effectsOn)
        DrawShrinkEffect(renderer, shrink, ghostDepth);

    if (gamma != nullptr && ghostEffect != nullptr) {
        renderer->BeginMarker("Ghost Mask 2nd");
        qmgl::CTexture* mask1 = renderer->GetGhostMaskTarget(1);
        if (ghostDepth != nullptr && PushTextureTargets(device, &mask1, 1, ghostDepth, true,
                                                        kClearColour0 | kClearDepth | kClearStencil, 0, 1.0f, 0)) {
            SetTargetBlendEnable(device, 0, false);
            ghostEffect->passIndex = kGhostMaskFillPass;
            if (context != nullptr && context->BeginDraw(mainCamera, nullptr, lightSet)) {
                if (ghostEffect->Begin()) {
                    ghostEffect->BeginPasses();
                    if (ghostEffect->BeginPass(ghostEffect->passIndex)) {
                        ghostEffect->ghostTexture = TextureRecord(renderer->GetTranslucentBuffer(1));
                        ghostEffect->ApplyParameters();
                        DrawEffectQuad(renderer);
                        ghostEffect->EndPass();
                    }
                    ghostEffect->EndPasses();
                    ghostEffect->End();
                }
                context->EndDraw();
            }
            ghostEffect->passIndex = kGhostMaskEffectPass;

            RenderStateSnapshot maskState(device);
            SetBlendModeAll(device, kGhostMaskBlendWord);
            SetDepthTest(device, true);
            SetDepthWrite(device, true);
            if (switches[kSwitchGhosts] != 0) {
                const bool biasWasOn = device->IsDepthBiasEnabled();
                const float slope = device->GetDepthBiasSlope();
                const float constant = device->GetDepthBiasConstant();
                SetDepthBiasEnable(device, true);
                device->SetDepthBias(kGhostMaskBiasSlope, kGhostMaskBiasConstant);
                DrawEffectGroup(kEffectBufferGhostMask, ghostEffect, mainCamera);
                SetDepthBiasEnable(device, biasWasOn);
                device->SetDepthBias(slope, constant);
            }
            device->PopRenderTargets(kResolveTarget0 | kResolveKeepDepth);
            maskState.Restore();
        }
        renderer->EndMarker();
    }
    state.Restore();
}

void RenderFrame::DrawShrinkEffect(Renderer* renderer, ShrinkBlendShader* shrink, qmgl::CRenderTarget* ghostDepth)
{
    qmgl::CGraphicsDevice* device = renderer->GetDevice();
    renderer->BeginMarker("Shrink Effect");
    RenderStateSnapshot state(device);
    qmgl::CTexture* shrinkTargets[2] = {renderer->GetTarget(kShrinkBuffer0), renderer->GetTarget(kShrinkBuffer1)};
    if (ghostDepth != nullptr &&
        PushTextureTargets(device, &shrinkTargets[0], 1, ghostDepth, false, kClearColour0, kOpaqueBlack)) {
        SetTargetBlendEnable(device, 0, true);
        DrawEffectGroup(kEffectBufferShrink, shaders[kEffectShader], mainCamera);
        device->PopRenderTargets(kResolveTarget0);
    }
    // Two blend passes: 0 into 1, then 1 back into 0.
    for (int32_t pass = 0; pass < 2; ++pass) {
        qmgl::CTexture* source = shrinkTargets[pass];
        qmgl::CTexture* destination = shrinkTargets[1 - pass];
        if (!PushTextureTargets(device, &destination, 1, nullptr, false, 0))
            continue;
        if (shrink->Begin()) {
            shrink->BeginPasses();
            MarkShaderConstantsDirty(shrink);
            if (shrink->BeginPass(0)) {
                SetBlendModeAll(device, kShrinkCopyBlendWord);
                SetTargetBlendEnable(device, 0, false);
                SetDepthFunction(device, kCompareAlways);
                shrink->texcoordOffset.x = kShrinkOffsetX;
                shrink->texcoordOffset.y = kShrinkOffsetY;
                shrink->shrinkSource = TextureRecord(source);
                shrink->passValue = pass;
                shrink->ApplyParameters();
                DrawEffectQuad(renderer);
                shrink->EndPass();
            }
            shrink->EndPasses();
            shrink->End();
        }
        device->PopRenderTargets(kResolveTarget0);
    }
    // The blurred image over translucent buffer 0, then over the scene
    // where translucent surfaces were drawn.
    const StencilState stencil = ReadStencilState(device);
    qmgl::CRenderTarget* depthStencil = renderer->GetDepthStencil();
    qmgl::CTexture* composites[2] = {renderer->GetTranslucentBuffer(0), sceneTarget};
    for (int32_t n = 0; n < 2; ++n) {
        if (depthStencil == nullptr || !PushTextureTargets(device, &composites[n], 1, depthStencil, false, 0))
            continue;
        if (n == 0)
            SetStencilTestEnable(device, false);
        else
            SetStencilTest(device, kCompareEqual, kShrinkStencilMask, kShrinkStencilReference);
        SetDepthWrite(device, false);
        SetTargetBlendEnable(device, 0, true);
        SetBlendModeAll(device, kShrinkCompositeBlendWord);
        if (device->Begin2D()) {
            Select2DProgram(device, kRestingProgram);
            device->SetPixelTexture(0, TextureRecord(shrinkTargets[0]));
            const qmgl::CRenderTarget* target = TextureTarget(composites[n]);
            const int32_t whole[4] = {0, 0, static_cast<int32_t>(target->GetWidth()),
                                      static_cast<int32_t>(target->GetHeight())};
            const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            device->DrawQuadI(whole, uv, kShrinkQuadColour, 0.0f);
            Select2DProgram(device, kRestingProgram);
            device->End2D();
        }
        device->PopRenderTargets(kResolveTarget0);
    }
    SetBlendModeAll(device, kAlphaBlendWord);
    renderer->EndMarker();
    ApplyStencilState(device, stencil);
    state.Restore();
}

void RenderFrame::DrawRain(Renderer* renderer, qmgl::CTexture* colour, qmgl::CRenderTarget* depth)
{
    qmgl::CGraphicsDevice* device = LateDrawingDevice(renderer);
    qmgl::CShader* rainShader = shaders[kRainShader];
    RainRenderer* rain = renderer != nullptr ? renderer->GetRainRenderer() : nullptr;
    if (device == nullptr || switches[kSwitchEffects] == 0 || rainShader == nullptr || rain == nullptr)
        return;
    RenderStateSnapshot state(device);
    renderer->BeginMarker("Rain");
    rain->WaitSimulation();
    qmgl::CDrawContext* context = renderer->GetDrawContext(0);

    struct RainStep {
        void (RainRenderer::*draw)();
        qmgl::CTexture* targets[2];
        uint32_t count;
        bool clear;
        bool clearSpots;
        uint32_t popFlags;
    };
    // Targets by the rain renderer's numbering: 9-11 splash 2, 1, 0; 13
    // and 14 ripple 1 and 0.
    const RainStep steps[] = {
        {&RainRenderer::ResetRipples, {rain->GetRippleTarget(1)}, 1, false, false, kResolveTarget0},
        {&RainRenderer::WriteSplashState, {rain->GetSplashTarget(1)}, 1, true, true, kResolveTarget0},
        {&RainRenderer::SpreadSplashState, {rain->GetSplashTarget(2)}, 1, true, true, kResolveTarget0},
        {&RainRenderer::ResolveSplashState, {rain->GetSplashTarget(0)}, 1, false, true, kResolveTarget0},
        {&RainRenderer::AgeRipples, {rain->GetRippleTarget(1)}, 1, false, false, kResolveTarget0},
        {&RainRenderer::SpawnRipples, {rain->GetRippleTarget(0), rain->GetRippleTarget(1)}, 2, false, false,
         kResolveTargets01},
    };
    for (const RainStep& step : steps) {
        RenderStateSnapshot stepState(device);
        if (PushTextureTargets(device, step.targets, step.count, nullptr, false, step.clear ? kClearColour0 : 0,
                               kOpaqueBlack)) {
            ChooseRainVariation(rainShader, kRainPlainVariation);
            if (context != nullptr && context->BeginDraw(mainCamera, nullptr, lightSet)) {
                (rain->*step.draw)();
                context->EndDraw();
            }
            if (step.clearSpots)
                ClearSpotLights(lightSet);
            device->PopRenderTargets(step.popFlags);
        }
        stepState.Restore();
    }

    // The drops over the effect step's image, lit by the flashlight when it is on.
    RenderStateSnapshot dropState(device);
    if (depth != nullptr && PushTextureTargets(device, &colour, 1, depth, false, 0)) {
        if (flashlightValid != 0) {
            ChooseRainVariation(rainShader, kRainFlashlightVariation);
            RainCameraRecord record;
            record.matrix = flashlightShadowMatrix;
            rain->SetCameraRecord(record);
            if (lightSet != nullptr)
                lightSet->SetLights96(1, flashlight.record);
        } else {
            ChooseRainVariation(rainShader, kRainPlainVariation);
        }
        if (context != nullptr && context->BeginDraw(mainCamera, &fog, lightSet)) {
            drawnModels.NoteRainDrops(rain->DrawDrops());
            context->EndDraw();
        }
        ClearSpotLights(lightSet);
        device->PopRenderTargets(kResolveTarget0);
    }
    dropState.Restore();
    rain->Dispatch(this);
    renderer->EndMarker();
    state.Restore();
}

void RenderFrame::DrawEffects2D(Renderer* renderer)
{
    qmgl::CGraphicsDevice* device = LateDrawingDevice(renderer);
    if (device == nullptr || shaders[kEffectShader] == nullptr || switches[kSwitchEffects] == 0)
        return;
    RenderStateSnapshot state(device);
    renderer->BeginMarker("Effect 2D");
    qmgl::CTexture* translucent0 = renderer->GetTranslucentBuffer(0);
    if (PushTextureTargets(device, &translucent0, 1, nullptr, true, 0)) {
        qmgl::CCamera camera;
        MakeEffect2DCamera(mainCamera, &camera);
        SetDepthWrite(device, false);
        SetDepthTest(device, false);
        DrawEffectGroup(kEffectBuffer2D, shaders[kEffectShader], camera);
        device->PopRenderTargets(kResolveTarget0);
    }
    renderer->EndMarker();
    state.Restore();
}

}  // namespace Graphics
