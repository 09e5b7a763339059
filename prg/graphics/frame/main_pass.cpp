// The main pass: the opaque world of one frame. It fills the G-buffer
// (terrain, characters, stage), marks contact-shadow receivers in the
// stencil, lays the Z pre-passes, copies depth and stencil, and then lights
// and draws the forward geometry into `sceneTarget`.
//
// Stencil layout written here: bits 6-7 tell lit pixels (0x40 for every
// G-buffer draw), bits 3-5 what drew them (0x08 characters, 0x10 stage),
// bits 0-2 the contact-shadow casters behind them.
#include <algorithm>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/frame/frame_items.h"
#include "graphics/model/model_submission.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/renderer.h"
#include "graphics/shader/rim_lighting_accessory.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/shader/classes/screen_space_shaders.h"
#include "graphics/frame/screen_targets.h"
#include "graphics/shader/shadow_map_shader_extension.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/draw/primitive_mesh.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace Graphics {

namespace {

// Clear flags of the G-buffer push: colour targets 0-3, depth, stencil.
constexpr uint32_t kGBufferClearAll = 0x3F;
constexpr uint32_t kGBufferClearDepthStencil = 0x30;
constexpr uint32_t kPopResolveGBuffer = 0x0F;
constexpr uint32_t kPopResolveTarget0 = 0x01;

// Stencil marks.
constexpr uint32_t kLitMask = 0xC0;
constexpr uint32_t kLitReference = 0x40;
constexpr uint32_t kSurfaceMask = 0xF8;
constexpr uint32_t kCharacterReference = 0x48;
constexpr uint32_t kStageReference = 0x50;
constexpr uint32_t kCasterMask = 0x07;
constexpr uint32_t kMirrorMark = 0x20;
constexpr uint32_t kMirrorReadMask = 0x38;

// Colour ADD and alpha ADD, both (SRC_ALPHA, INV_SRC_ALPHA).
constexpr uint32_t kForwardBlendWord = 0x00554400u;

// Pass kinds of the scene entries.
constexpr int32_t kDepthOnlyPass = 0;
constexpr int32_t kForwardPass = 1;

constexpr int32_t kBackgroundFillPass = 1;

void DrawRangeByDefault(qmgl::CDrawContext* context, const PrimitiveEntry* entries, uint32_t count,
                        const CoordinatorDrawState& state, bool alternate)
{
    if (alternate)
        DrawItemsAlternate(context, entries, count, state, false);
    else
        DrawItems(context, entries, count, state, false);
}

SceneRangeDrawFunction g_sceneRangeDraw = &DrawRangeByDefault;
DepthOnlyViewSource g_depthOnlyViewSource = &MainDepthOnlyView;

enum class ListRange { kFirst, kSecond };

uint32_t RangeCount(const CustomSceneCoordinator& list, ListRange range)
{
    return range == ListRange::kFirst ? list.GetFirstTotal() : list.GetSecondTotal();
}

// One range of a sorted list with the given pass kind; the pass flag is the
// range (0 first, 1 second).
void DrawListRange(Renderer* renderer, RenderFrame* frame, qmgl::CDrawContext* context,
                   const CustomSceneCoordinator& list, ListRange range, int32_t passKind, bool alternate,
                   bool noCulling = false)
{
    const uint32_t count = RangeCount(list, range);
    if (count == 0 || list.GetPrimitives() == nullptr)
        return;
    ScenePassContext pass(renderer, frame);
    pass.selector = passKind;
    pass.noCulling = noCulling;
    pass.drawState.phase = range == ListRange::kFirst ? 0 : 1;
    const PrimitiveEntry* first = list.GetPrimitives() + (range == ListRange::kFirst ? 0 : list.GetFirstTotal());
    g_sceneRangeDraw(context, first, count, pass, alternate);
}

// The view lets go of its targets and of the reference its source handed
// over; a frame view's block stays in the frame's memory.
void ReleaseView(qmgl::CShadowMapper* view)
{
    if (view == nullptr)
        return;
    view->SetTarget(nullptr, nullptr);
    view->ReleaseReference();
}

void RestoreViewProjection(Renderer* renderer, const qmgl::CCamera& camera)
{
    if (qmgl::CRenderContext* context = renderer->GetRenderContext())
        context->SetViewProjection(camera.viewProjection);
}

qmgl::CRenderTarget* FirstTargetOf(qmgl::CTexture* texture)
{
    return texture != nullptr && texture->GetRenderTargetCount() > 0 ? texture->GetRenderTarget(0) : nullptr;
}

}  // namespace

void SetSceneRangeDrawFunction(SceneRangeDrawFunction function)
{
    g_sceneRangeDraw = function != nullptr ? function : &DrawRangeByDefault;
}

void DrawSceneRange(qmgl::CDrawContext* context, const PrimitiveEntry* entries, uint32_t count,
                    const CoordinatorDrawState& state, bool alternate)
{
    g_sceneRangeDraw(context, entries, count, state, alternate);
}

void SetDepthOnlyViewSource(DepthOnlyViewSource source)
{
    g_depthOnlyViewSource = source != nullptr ? source : &MainDepthOnlyView;
}

qmgl::CShadowMapper* MainDepthOnlyView(Renderer* renderer, RenderFrame* frame)
{
    qmgl::CRenderTarget* depthStencil = renderer != nullptr ? renderer->GetDepthStencil() : nullptr;
    if (depthStencil == nullptr || frame == nullptr)
        return nullptr;
    Tarq5ShadowMapper* view = Tarq5ShadowMapper::CreateDepthView(&frame->GetAllocator());
    if (view == nullptr)
        return nullptr;
    view->m_viewCamera = frame->mainCamera;
    view->SetDepthStencilTarget(depthStencil);
    return view;
}

void RenderFrame::DrawMainPass(Renderer* renderer)
{
    qmgl::CGraphicsDevice* device = renderer != nullptr && renderer->CanDraw() ? renderer->GetDevice() : nullptr;
    if (device == nullptr)
        return;
    qmgl::CDrawContext* context = renderer->GetDrawContext(0);

    for (uint32_t target = 0; target < 4; ++target)
        SetColorWrite(device, target, true, true);

    RewindScratch();
    CustomSceneCoordinator characterGBuffer(renderer, this);
    CustomSceneCoordinator characterZPrePass(renderer, this);
    CustomSceneCoordinator stageGBuffer(renderer, this);
    CustomSceneCoordinator stageZPrePass(renderer, this);
    SubmitModelQueue(renderer, modelQueues[kDeferredQueue], mainFrustum, &characterGBuffer, &characterZPrePass);
    SubmitModelQueue(renderer, modelQueues[kStageQueue], mainFrustum, &stageGBuffer, &stageZPrePass);

    // Shadowed point lights first: the light passes index them that way.
    std::stable_partition(pointLights.begin(), pointLights.end(),
                          [](const PointLightEntry& light) { return light.shadowMapper != nullptr; });

    RenderStateSnapshot passState(device);
    const bool charactersOn = switches[kSwitchCharacters] != 0;
    const bool stageForwardOn = switches[kSwitchStageForward] != 0;
    const bool stageGBufferOn = switches[kSwitchStageGBuffer] != 0;
    auto* gamma = static_cast<ScreenConfigShader*>(shaders[kGammaShader]);

    qmgl::CRenderTarget* gbuffer[4] = {FirstTargetOf(renderer->GetGBuffer(0)), FirstTargetOf(renderer->GetGBuffer(1)),
                                       FirstTargetOf(sceneTarget), FirstTargetOf(renderer->GetGBuffer(2))};
    qmgl::CRenderTarget* depthStencil = renderer->GetDepthStencil();
    const bool haveTargets = std::all_of(std::begin(gbuffer), std::end(gbuffer),
                                         [](const qmgl::CRenderTarget* t) { return t != nullptr; }) &&
                             depthStencil != nullptr;
    // With the screen-configuration shader the background is filled below
    // instead of cleared.
    const uint32_t clearFlags = gamma != nullptr ? kGBufferClearDepthStencil : kGBufferClearAll;
    if (haveTargets && device->PushRenderTargetSet(gbuffer, depthStencil, 4, true, clearFlags, 0, 1.0f, 0)) {
        const StencilState gbufferStencil = ReadStencilState(device);
        SetAlphaTest(device, false);
        SetTargetBlendEnable(device, 0, false);
        SetDepthWrite(device, true);
        SetDepthTest(device, true);
        SetStencilTestEnable(device, true);
        SetStencilWriteBits(device, kLitMask);
        SetStencilOperation(device, kStencilKeep, kStencilKeep, kStencilReplace);
        SetStencilFunction(device, kCompareAlways, kLitReference, kLitMask);

        auto drawStage = [&]() {
            renderer->BeginMarker("Stage");
            SetStencilWrite(device, kSurfaceMask, kStageReference);
            DrawListRange(renderer, this, context, stageGBuffer, ListRange::kFirst, kStageGBufferPass, true);
            drawnModels.Note(kDrawnStageGBuffer, stageGBuffer, true, false);
            renderer->EndMarker();
        };

        bool drawing = context != nullptr && context->BeginDraw(mainCamera, &fog, lightSet);
        if (drawing) {
            renderer->BeginMarker("GBuffer");
            if (!terrainQueue.empty()) {
                renderer->BeginMarker("Terrain");
                for (FrameTerrainItem* item : terrainQueue)
                    item->DrawGBuffer(device);
                renderer->EndMarker();
            }
            const StencilState innerStencil = ReadStencilState(device);
            bool stageDrawn = false;

            if (switches[kSwitchContactShadow] != 0 && !modelQueues[kContactShadowQueue].empty() &&
                contactShadowStencilValue > 0.0f) {
                RenderStateSnapshot casterState(device);
                // Stage depth must exist before the casters are tested against it.
                if (stageGBufferOn && stageGBuffer.GetFirstTotal() > 0) {
                    RenderStateSnapshot stageState(device);
                    drawStage();
                    stageState.Restore();
                }
                context->EndDraw();
                CustomSceneCoordinator casters(renderer, this);
                SubmitModelQueue(renderer, modelQueues[kContactShadowQueue], mainFrustum, nullptr, &casters);
                qmgl::CShadowMapper* view = g_depthOnlyViewSource != nullptr ? g_depthOnlyViewSource(renderer, this)
                                                                              : nullptr;
                if (view != nullptr && context->BeginCameraDraw(view, nullptr, 0, 0)) {
                    ShadowMapSwitches::contactShadow = true;
                    ShadowMapSwitches::contactValue = contactShadowStencilValue;
                    renderer->BeginMarker("Contact Shadow Stencil Pass");
                    SetDepthWrite(device, false);
                    SetStencilTestEnable(device, true);
                    SetStencilWriteBits(device, kCasterMask);
                    SetStencilFunction(device, kCompareAlways, 0, kCasterMask);
                    // Only a caster fragment behind the G-buffer depth counts
                    // it up, saturating: bits 0-2 are non-zero where one to
                    // seven casters lie behind (an eighth wraps the masked
                    // bits to 0), and the contact shadow reads them from the
                    // stencil copy.
                    SetStencilOperation(device, kStencilKeep, kStencilIncrementSaturate, kStencilKeep);
                    DrawListRange(renderer, this, context, casters, ListRange::kFirst, kDepthOnlyPass, false, true);
                    DrawListRange(renderer, this, context, casters, ListRange::kSecond, kDepthOnlyPass, false, true);
                    renderer->EndMarker();
                    ShadowMapSwitches::contactShadow = false;
                    ShadowMapSwitches::contactValue = 0.0f;
                    context->EndCameraDraw();
                    RestoreViewProjection(renderer, mainCamera);
                }
                ReleaseView(view);
                drawing = context->BeginDraw(mainCamera, &fog, lightSet);
                casterState.Restore();
                stageDrawn = true;
            }

            if (drawing && charactersOn && characterGBuffer.GetFirstTotal() > 0) {
                CTarq5RimLightingAccessory::SetCharacterPass(true);
                renderer->BeginMarker("Character");
                SetStencilWrite(device, kSurfaceMask, kCharacterReference);
                DrawListRange(renderer, this, context, characterGBuffer, ListRange::kFirst, kCharacterGBufferPass,
                              true);
                drawnModels.Note(kDrawnCharacterGBuffer, characterGBuffer, true, false);
                renderer->EndMarker();
                CTarq5RimLightingAccessory::SetCharacterPass(false);
            }
            if (drawing && stageGBufferOn && !stageDrawn && stageGBuffer.GetFirstTotal() > 0)
                drawStage();

            renderer->EndMarker();
            if (drawing)
                context->EndDraw();
            ApplyStencilState(device, innerStencil);
        }
        SetStencilTestEnable(device, false);

        // Background fill where no G-buffer draw wrote.
        if (gamma != nullptr && context != nullptr && context->BeginDraw(mainCamera, nullptr, lightSet)) {
            if (gamma->Begin()) {
                gamma->BeginPasses();
                MarkShaderConstantsDirty(gamma);
                if (gamma->BeginPass(kBackgroundFillPass)) {
                    SetDepthWrite(device, false);
                    gamma->clearColor = {backgroundColour[0], backgroundColour[1], backgroundColour[2],
                                         backgroundColour[3]};
                    gamma->ApplyParameters();
                    if (qmgl::CQuadMesh* quad = renderer->GetFullScreenQuad())
                        quad->Draw();
                    gamma->EndPass();
                }
                gamma->EndPasses();
                gamma->End();
            }
            context->EndDraw();
        }

        // Z pre-pass: depth of the geometry drawn forward later.
        qmgl::CShadowMapper* view = g_depthOnlyViewSource != nullptr ? g_depthOnlyViewSource(renderer, this) : nullptr;
        SetDepthWrite(device, true);
        if (view != nullptr && context != nullptr && context->BeginCameraDraw(view, nullptr, 0, 0)) {
            const StencilState prePassStencil = ReadStencilState(device);
            if (stageForwardOn && stageZPrePass.GetSecondTotal() > 0) {
                renderer->BeginMarker("Stage Z PrePass");
                SetStencilWrite(device, kSurfaceMask, kStageReference);
                DrawListRange(renderer, this, context, stageZPrePass, ListRange::kSecond, kDepthOnlyPass, false);
                drawnModels.Note(kDrawnZPrePass, stageZPrePass, false, true);
                renderer->EndMarker();
            }
            if (charactersOn && characterZPrePass.GetSecondTotal() > 0) {
                renderer->BeginMarker("Character Z PrePass");
                SetStencilWrite(device, kSurfaceMask, kCharacterReference);
                DrawListRange(renderer, this, context, characterZPrePass, ListRange::kSecond, kDepthOnlyPass, false);
                drawnModels.Note(kDrawnZPrePass, characterZPrePass, false, true);
                renderer->EndMarker();
            }
            context->EndCameraDraw();
            RestoreViewProjection(renderer, mainCamera);
            ApplyStencilState(device, prePassStencil);
        }
        ReleaseView(view);

        qmgl::CRenderTarget* depthCopy = FirstTargetOf(renderer->GetTarget(kDepthCopy));
        if (depthCopy != nullptr && shaders[kCopyShader] != nullptr)
            device->CopyTargetResource(depthCopy, depthStencil);
        CopyStencil(renderer->GetTarget(kStencilCopy), renderer);
        device->PopRenderTargets(kPopResolveGBuffer);
        ApplyStencilState(device, gbufferStencil);
    }

    // The second ranges drawn forward: stage, then characters.
    auto drawForwardRanges = [&]() {
        if (stageForwardOn && stageGBuffer.GetSecondTotal() > 0) {
            renderer->BeginMarker("Stage");
            DrawListRange(renderer, this, context, stageGBuffer, ListRange::kSecond, kForwardPass, false);
            drawnModels.Note(kDrawnForward, stageGBuffer, false, true);
            renderer->EndMarker();
        }
        if (charactersOn && characterGBuffer.GetSecondTotal() > 0) {
            renderer->BeginMarker("Character");
            DrawListRange(renderer, this, context, characterGBuffer, ListRange::kSecond, kForwardPass, false);
            drawnModels.Note(kDrawnForward, characterGBuffer, false, true);
            renderer->EndMarker();
        }
    };
    CullLights(renderer);
    if (renderer->PushTarget(sceneTarget, true)) {
        DrawDeferredShading(renderer);
        // The contact shadow composites here, over the lit image.
        DrawContactShadow(renderer);
        renderer->BeginMarker("Forward Rendering");
        SetAlphaTest(device, false);
        SetTargetBlendEnable(device, 0, true);
        SetDepthWrite(device, true);
        SetDepthTest(device, true);
        DrawForward(renderer, &characterGBuffer, &stageGBuffer);
        DrawMirror(renderer);
        if (context != nullptr && context->BeginDraw(mainCamera, &fog, lightSet)) {
            const uint32_t alphaFunction = device->GetAlphaFunction();
            const uint32_t alphaReference = device->GetAlphaReference();
            SetAlphaFunction(device, kCompareGreaterEqual, 0);
            SetBlendModeAll(device, kForwardBlendWord);
            SetDepthWrite(device, false);
            SetTargetBlendEnable(device, 0, true);
            drawForwardRanges();
            context->EndDraw();
            SetAlphaFunction(device, alphaFunction, alphaReference);
        }
        renderer->EndMarker();
        device->PopRenderTargets(kPopResolveTarget0);
    }

    // The forward geometry again into translucent buffer 0, where the
    // mirror marked the stencil.
    if (mirrorModel != nullptr) {
        const StencilState mirrorStencil = ReadStencilState(device);
        qmgl::CRenderTarget* translucent = FirstTargetOf(renderer->GetTranslucentBuffer(0));
        if (translucent != nullptr && depthStencil != nullptr &&
            device->PushRenderTargetSet(&translucent, depthStencil, 1, false, 0, 0, 1.0f, 0)) {
            renderer->BeginMarker("Forward Rendering 2");
            SetAlphaTest(device, false);
            SetTargetBlendEnable(device, 0, true);
            SetDepthWrite(device, true);
            SetDepthTest(device, true);
            SetStencilTestEnable(device, true);
            SetStencilWriteBits(device, 0);
            SetStencilFunction(device, kCompareEqual, kMirrorMark, kMirrorReadMask);
            SetStencilOperation(device, kStencilKeep, kStencilKeep, kStencilKeep);
            if (context != nullptr && context->BeginDraw(mainCamera, &fog, lightSet)) {
                SetBlendModeAll(device, kForwardBlendWord);
                SetDepthWrite(device, false);
                SetTargetBlendEnable(device, 0, true);
                drawForwardRanges();
                context->EndDraw();
            }
            renderer->EndMarker();
            device->PopRenderTargets(kPopResolveTarget0);
        }
        ApplyStencilState(device, mirrorStencil);
    }

    passState.Restore();
}

}  // namespace Graphics
