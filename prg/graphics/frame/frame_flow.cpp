// The render side of a frame record: BeginFrame, Draw3D, Draw2D, the gamma
// copy and MarkReady. Every drawing step checks that the renderer can draw
// and that its target exists, and skips its drawing otherwise.
#include <algorithm>
#include <cstdint>

#include "graphics/frame/draw_callback.h"
#include "graphics/frame/frame_items.h"
#include "graphics/frame/late_pass_support.h"
#include "graphics/frame/layout_draw_context.h"
#include "graphics/model/model_light_selection.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/frame/rain_renderer.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/shader/classes/screen_space_shaders.h"
#include "graphics/renderer.h"
#include "graphics/shader/shader_extension_state.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/shader/effect_shader.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/draw/primitive_mesh.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace Graphics {

namespace {

// Bit 1 of the camera's flag word: depth runs reversed.
constexpr uint32_t kCameraSwappedDepth = 2;
constexpr uint32_t kCullBackFaces = 2;
constexpr uint32_t kTerrainClearFlags = 0x1F;
// The device's built-in 2D program of the photo-mode copy.
constexpr uint32_t kPhotoCopyProgram = 3;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// The screen-configuration shader's pass of the gamma copy, and the merge
// shader's passes of the depth and the stencil copies.
constexpr int32_t kScreenGammaPass = 0;
constexpr int32_t kCopyDepthPass = 1;
constexpr int32_t kCopyStencilPass = 2;
// The effect shader's grab mode for a screen copy made before it draws.
constexpr uint32_t kNoSceneGrab = 0;
// Where a layout that asked for the 3D image finds it: the resource the
// shared texture is registered under, and the pane that shows it.
constexpr char kPhotoImageResource[] = "photo_mode_camera_effect";
constexpr char kPhotoImagePane[] = "sample";

qmgl::CGraphicsDevice* DrawingDevice(Renderer* renderer)
{
    return renderer != nullptr && renderer->CanDraw() ? renderer->GetDevice() : nullptr;
}

// Each queued model gets a fresh light selection in its own set, by the
// profile of its queue; the shadow-only queues get none.
struct QueueLightSelection {
    ModelQueueId queue;
    FrameLightSelector selector;
};
constexpr QueueLightSelection kQueueLightSelections[] = {
    {kDeferredQueue, &RenderFrame::SelectLights},
    {kGhostQueue, &RenderFrame::SelectNearestPointLight},
    {kStageQueue, &RenderFrame::SelectLights},
    {kWaterQueue, &RenderFrame::SelectLightsWide},
    {kWaterSurfaceQueue, &RenderFrame::SelectParallelLights},
    {kTransparentQueue, &RenderFrame::SelectLights},
    {kMirrorQueue, &RenderFrame::SelectLights},
    {kForwardQueue, &RenderFrame::SelectLights},
    {kTranslucencyQueue, &RenderFrame::SelectLights},
};

// The extended shaders read the distance fog's mode and range and the
// height fog, which the frame keeps as its second colour (the height fog
// colour with the density) and its two last parameters (scale, offset).
ShaderFogRecord ExtensionFogOf(const qmgl::SFogBlock& fog)
{
    ShaderFogRecord record;
    record.mode = fog.kind;
    record.start = fog.p1;
    record.end = fog.p2;
    record.heightFogColour = fog.v3;
    record.heightFog[0] = fog.p6;
    record.heightFog[1] = fog.p7;
    return record;
}

void ReleaseMapperTargets(qmgl::CShadowMapper* mapper)
{
    // The device textures the passes gave it lose their references too.
    if (mapper != nullptr)
        mapper->SetTargetTexture(nullptr, nullptr);
}

}  // namespace

float RenderFrame::GammaOf(const float displayVector[4])
{
    return 1.0f / ((displayVector[2] + displayVector[3] - 0.7f) * 0.5f + 0.7f);
}

void RenderFrame::BeginFrame(Renderer* renderer)
{
    if (renderer != nullptr)
        AdvanceFrameTime(renderer->GetRenderContext(), m_dt);
    drawnModels.Clear();
    if (renderer != nullptr)
        sceneTarget = postEffectPasses.empty() ? renderer->GetLdrSceneTarget() : renderer->GetHdrSceneTarget();
    mainFrustum.SetFromMatrix(mainCamera.viewProjection, (mainCamera.flags & kCameraSwappedDepth) != 0,
                              qmgl::kFrustumDepthZeroToOne);
    for (const QueueLightSelection& selection : kQueueLightSelections)
        for (qmgl::CModelObject* model : modelQueues[selection.queue])
            SelectModelLightsFor(*this, selection.selector, model);

    // Terrain: its pieces size the stack; each item is prepared from the main camera.
    uint64_t pieces = 0;
    for (FrameTerrainItem* item : terrainQueue) {
        pieces += item->GetPieceCount();
        item->Prepare(mainCamera);
    }
    uint64_t counts[kModelQueueCount];
    for (int32_t n = 0; n < kModelQueueCount; ++n)
        counts[n] = modelQueues[n].size();
    BuildScratchStack(ScratchStackBytes(counts, pieces));

    for (PostEffectPass* pass : postEffectPasses)
        pass->Prepare(renderer, this);

    m_extensionFog = ExtensionFogOf(fog);
    ShaderExtensionState::SetFog(&m_extensionFog);
    // No flashlight until a pass sets one, and no shadow map for it.
    ShaderExtensionState::SetFlashLight(nullptr);
    ShaderExtensionState::SetFlashLightShadowMap(nullptr, Math::IdentityMatrix());
    // Effects rebuild world positions from the screen with the inverse view-projection.
    Math::Vector4 determinant;
    Tarq5EffectShader::SetProjectionToWorld(Math::MatrixInverse(&determinant, mainCamera.viewProjection));
    if (renderer != nullptr && renderer->GetRainRenderer() != nullptr) {
        RainRenderer* rain = renderer->GetRainRenderer();
        rain->SetShader(shaders[kRainShader]);
        rain->ApplyState(rainState);
    }
    for (DrawCallback* callback : m_drawCallbacks)
        callback->OnBeginFrame(renderer, this);
}

void RenderFrame::Draw3D(Renderer* renderer)
{
    qmgl::CGraphicsDevice* device = DrawingDevice(renderer);
    RenderStateSnapshot frameState(device);
    if (device != nullptr) {
        renderer->BeginMarker("Draw3D");
        SetCullMode(device, kCullBackFaces);

        {
            RenderStateSnapshot state(device);
            DrawShadow(renderer);
            state.Restore();
        }

        if (!terrainQueue.empty()) {
            renderer->BeginMarker("Terrain");
            for (FrameTerrainItem* item : terrainQueue) {
                if (!item->IsVisible())
                    continue;
                if (renderer->PushTarget(item->GetColourTarget(), true, kTerrainClearFlags, kFrameClearColour, 1.0f,
                                         0)) {
                    item->Draw(renderer, this);
                    renderer->PopTarget();
                }
            }
            renderer->EndMarker();
        }
        DrawMainPass(renderer);
        SetupTranslucentBuffer(renderer);

        // Effects sample the screen behind them: the translucent image so far.
        if (switches[kSwitchEffects] != 0 && shaders[kEffectShader] != nullptr) {
            RenderStateSnapshot state(device);
            if (renderer->PushTarget(renderer->GetTarget(kEffectSource), false)) {
                if (qmgl::CTexture* translucent = renderer->GetTranslucentBuffer(0)) {
                    device->DrawTextureToTarget(translucent);
                    ++m_effectSourceCopies;
                }
                renderer->PopTarget();
            }
            // The copy is the screen behind the effects; it already holds the
            // image, so the shader grabs nothing of its own.
            if (auto* effects = dynamic_cast<qmgl::CQMGLEffectShader*>(shaders[kEffectShader]))
                effects->SetSceneCopyTexture(renderer->GetTarget(kEffectSource), kNoSceneGrab, nullptr, true);
            state.Restore();
        }
        DrawEffects(renderer);
        DrawEffects2D(renderer);

        if (!postEffectPasses.empty()) {
            renderer->BeginMarker("Post Effect");
            RenderStateSnapshot state(device);
            const size_t last = postEffectPasses.size() - 1;
            for (size_t n = 0; n < last; ++n) {
                if (renderer->PushTarget(sceneTarget, true)) {
                    postEffectPasses[n]->Execute(renderer, this);
                    renderer->PopTarget();
                }
            }
            // The last pass draws into what the application bound: the output.
            postEffectPasses[last]->Execute(renderer, this);
            renderer->EndMarker();
            state.Restore();
        }
        if (finalCopy != 0 && renderer->PushTarget(renderer->GetHalfTarget(0), false)) {
            qmgl::CTexture* ldr = renderer->GetLdrSceneTarget();
            if (ldr != nullptr)
                device->DrawTextureToTarget(ldr);
            renderer->PopTarget();
        }
        sceneTarget = renderer->GetLdrSceneTarget();
        CopyForPhotoMode(renderer);
    }
    for (DrawCallback* callback : m_drawCallbacks) {
        RenderStateSnapshot state(device);
        callback->OnEndDraw3D(renderer, this);
        state.Restore();
    }
    if (device != nullptr)
        renderer->EndMarker();
    frameState.Restore();
}

void RenderFrame::Draw2D(Renderer* renderer)
{
    qmgl::CGraphicsDevice* device = DrawingDevice(renderer);
    RenderStateSnapshot frameState(device);
    if (device != nullptr) {
        renderer->BeginMarker("Draw2D");
        const bool layouts = !layoutQueue.empty() && switches[kSwitchLayouts] != 0;
        if (layouts && layoutContext != nullptr) {
            // The update thread edits layouts concurrently.
            const LayoutLockScope hold;
            RenderStateSnapshot state(device);
            renderer->BeginMarker("Layout");
            layoutContext->Draw(renderer, this);
            renderer->EndMarker();
            state.Restore();
        }
        // With layouts drawn the layout context applies the gamma itself.
        if (!layouts && renderer->PushOutputTarget()) {
            DrawGamma(renderer, sceneTarget, false);
            renderer->PopTarget();
        }
        renderer->EndMarker();
    }
    for (DrawCallback* callback : m_drawCallbacks)
        callback->OnEndDraw2D(renderer, this);
    frameState.Restore();
}

void RenderFrame::DrawGamma(Renderer* renderer, qmgl::CTexture* source, bool secondScreen)
{
    qmgl::CGraphicsDevice* device = DrawingDevice(renderer);
    auto* gamma = device != nullptr ? dynamic_cast<ScreenConfigShader*>(shaders[kGammaShader]) : nullptr;
    if (gamma == nullptr)
        return;
    RenderStateSnapshot state(device);
    // The shader binds its own programs: none of the 2D path's may stay.
    device->RecordStageProgram(qmgl::kStageVertex, nullptr);
    device->RecordStageProgram(qmgl::kStagePixel, nullptr);
    const float* displayVector = displayParams[secondScreen ? 1 : 0];
    bool marked = false;
    DrawFullScreenPass(renderer, this, gamma, kScreenGammaPass, [&] {
        SetTargetBlendEnable(device, 0, false);
        SetAlphaTest(device, false);
        SetDepthWrite(device, false);
        SetDepthTest(device, false);
        renderer->BeginMarker("Gamma");
        marked = true;
        gamma->gamma = GammaOf(displayParams[0]);
        std::copy(displayVector, displayVector + 4, gamma->displayVector);
        gamma->screenTexture = source != nullptr ? &source->Record() : nullptr;
    });
    if (marked)
        renderer->EndMarker();
    state.Restore();
}

void RenderFrame::CopyDepth(qmgl::CTexture* target, qmgl::CTexture* source, Renderer* renderer)
{
    if (source != nullptr)
        DrawCopy(target, source, renderer, kCopyDepthPass, "Copy Depth Buffer");
}

void RenderFrame::CopyStencil(qmgl::CTexture* target, Renderer* renderer)
{
    DrawCopy(target, nullptr, renderer, kCopyStencilPass, "Copy Stencil Buffer");
}

void RenderFrame::DrawCopy(qmgl::CTexture* target, qmgl::CTexture* source, Renderer* renderer, int32_t pass,
                           const char* marker)
{
    qmgl::CGraphicsDevice* device = DrawingDevice(renderer);
    auto* copy = device != nullptr ? dynamic_cast<MargeRenderTargetShader*>(shaders[kCopyShader]) : nullptr;
    if (copy == nullptr)
        return;
    renderer->BeginMarker(marker);
    if (renderer->PushTarget(target, false)) {
        RenderStateSnapshot state(device);
        const bool drawn = DrawFullScreenPass(renderer, this, copy, pass, [&] {
            SetTargetBlendEnable(device, 0, false);
            SetAlphaTest(device, false);
            SetDepthWrite(device, true);
            SetDepthTest(device, true);
            SetDepthFunction(device, kCompareAlways);
            if (source != nullptr)
                copy->sourceTexture0 = &source->Record();
        });
        m_copyDraws += drawn ? 1 : 0;
        renderer->PopTarget();
        state.Restore();
    }
    renderer->EndMarker();
}

void RenderFrame::CopyForPhotoMode(Renderer* renderer)
{
    qmgl::CGraphicsDevice* device = DrawingDevice(renderer);
    if (device == nullptr)
        return;
    for (const LayoutEntry* entry : layoutQueue) {
        if (entry == nullptr || entry->wantsImage == 0)
            continue;
        qmgl::CTexture* target = PostEffect::GetSharedTexture();
        renderer->BeginMarker("copy_render_target");
        RenderStateSnapshot state(device);
        if (target != nullptr && sceneTarget != nullptr && renderer->PushTarget(target, false)) {
            if (device->Begin2D()) {
                Select2DProgram(device, kPhotoCopyProgram);
                SetTargetBlendEnable(device, 0, false);
                SetAlphaTest(device, false);
                device->SetPixelTexture(0, &sceneTarget->Record());
                const int32_t whole[4] = {0, 0, target->Record().width, target->Record().height};
                const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
                device->DrawQuadI(whole, uv, kOpaqueWhite, 0.0f);
                device->End2D();
                ++m_photoCopies;
            }
            renderer->PopTarget();
        }
        renderer->EndMarker();
        state.Restore();
        LayoutDrawContext::BindTexture(static_cast<qmgl::scl::CLayout*>(entry->layout), target,
                                       kPhotoImageResource, kPhotoImagePane);
    }
}

void RenderFrame::MarkReady(Renderer* renderer)
{
    for (DrawCallback* callback : m_drawCallbacks)
        callback->OnFrameDrawn(renderer, this);
    // The frame's shadow light is only valid for the frame that set it.
    if (renderer != nullptr && renderer->GetDrawContext(0) != nullptr)
        renderer->GetDrawContext(0)->SetShadowMapper(nullptr);
    // What the passes handed the extended shaders is this frame's: the
    // flashlight's shadow map is a target of the renderer, which may go.
    ShaderExtensionState::ClearFog();
    ShaderExtensionState::SetFlashLight(nullptr);
    ShaderExtensionState::SetFlashLightShadowMap(nullptr, Math::IdentityMatrix());
    // The shadow maps are shared by every light: each mapper lets go of them.
    if (flashlightValid != 0)
        ReleaseMapperTargets(flashlight.shadowMapper);
    for (const ParallelLightEntry& light : parallelLights)
        ReleaseMapperTargets(light.shadowMapper);
    for (const PointLightEntry& light : pointLights)
        ReleaseMapperTargets(light.shadowMapper);
    for (const SpotLightEntry& light : spotLights)
        ReleaseMapperTargets(light.shadowMapper);
    SetReady(true);
    m_dt = 0.0f;
}

}  // namespace Graphics
