// The translucent buffer: after the main pass the opaque image is copied
// into both translucent buffers, then the translucent models and the ghosts
// are drawn over it. DrawTranslucency and DrawGhost also draw the mirror's
// second view and the ghosts under the water plane.
//
// Stencil bits 3-5 (mask 0x38): 0x20 under the mirror model, which the copy
// leaves alone (the mirror drew buffer 0 there already); 0x18 is stamped
// where translucent surfaces and ghosts are drawn, for the shrink composite.
#include "graphics/frame/draw_callback.h"
#include "graphics/frame/late_pass_support.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/frame/screen_targets.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/renderer.h"
#include "graphics/shader/classes/mirror_rain_tear_shaders.h"
#include "graphics/shader/shadow_map_shader_extension.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "system/memory/arenas.h"

namespace Graphics {

namespace {

// Stencil bits 3-5 and their marks.
constexpr uint32_t kTranslucentMarkMask = 0x38;
constexpr uint32_t kTranslucentMark = 0x18;
constexpr uint32_t kMirrorMarkValue = 0x20;
// Pass kinds of the late passes' list draws.
constexpr int32_t kTranslucentDepthPass = 0;
constexpr int32_t kTranslucentColourPass = 1;



}  // namespace

qmgl::CTexture* RenderFrame::TranslucencyTarget(Renderer* renderer, int32_t i) const
{
    if (translucencyTargets[i] != nullptr)
        return translucencyTargets[i];
    return renderer->GetTarget(i == 0 ? kTranslucencyTarget0 : kTranslucencyTarget1);
}

qmgl::CTexture* RenderFrame::MirrorDepthTexture(Renderer* renderer) const
{
    return mirrorDepthTarget != nullptr ? mirrorDepthTarget : renderer->GetTarget(kMirrorDepth);
}

void RenderFrame::SetupTranslucentBuffer(Renderer* renderer)
{
    for (DrawCallback* callback : m_drawCallbacks)
        callback->OnBeginTranslucent(renderer, this);
    qmgl::CGraphicsDevice* device = LateDrawingDevice(renderer);
    if (device == nullptr)
        return;
    RenderStateSnapshot state(device);
    renderer->BeginMarker("Setup Translucent Buffer");
    qmgl::CTexture* buffers[2] = {renderer->GetTranslucentBuffer(0), renderer->GetTranslucentBuffer(1)};
    qmgl::CRenderTarget* depthStencil = renderer->GetDepthStencil();
    bool pushed = PushTextureTargets(device, &buffers[1], 1, nullptr, true, kClearColour0, 0);
    if (pushed) {
        device->PopRenderTargets(kResolveTarget0);
        pushed = depthStencil != nullptr && PushTextureTargets(device, buffers, 2, depthStencil, true, 0);
    }
    if (pushed) {
        const StencilState stencil = ReadStencilState(device);
        SetStencilTest(device, kCompareNotEqual, kTranslucentMarkMask, kMirrorMarkValue);
        renderer->CopyTextureToTarget(sceneTarget, false);
        ApplyStencilState(device, stencil);
        device->PopRenderTargets(0);
    }
    renderer->EndMarker();
    if (pushed) {
        DrawTranslucency(renderer, 0);
        if (PushTextureTargets(device, buffers, 2, depthStencil, true, 0)) {
            const StencilState stencil = ReadStencilState(device);
            SetStencilWrite(device, kTranslucentMarkMask, kTranslucentMark);
            DrawGhost(renderer, nullptr, false, 0);
            device->PopRenderTargets(kResolveTargets01);
            qmgl::CRenderTarget* effectDepth = TextureTarget(renderer->GetTarget(kEffectDepthCopy));
            if (effectDepth != nullptr && shaders[kCopyShader] != nullptr)
                device->CopyDepth(nullptr, effectDepth, nullptr);
            ApplyStencilState(device, stencil);
        }
    }
    state.Restore();
}

void RenderFrame::DrawTranslucency(Renderer* renderer, int32_t view)
{
    qmgl::CGraphicsDevice* device = LateDrawingDevice(renderer);
    if (device == nullptr)
        return;
    qmgl::CDrawContext* context = renderer->GetDrawContext(0);
    RenderStateSnapshot state(device);
    renderer->BeginMarker("Translucency");
    qmgl::CRenderTarget* depthStencil = renderer->GetDepthStencil();

    if (view == 0 && mirrorModel != nullptr) {
        CustomSceneCoordinator list(renderer, this);
        MakeOneModelList(&list, mirrorModel, renderer, this, mainCamera.viewProjection);
        MirrorShader::SetMirrorPass(1);
        MirrorShader::SetMirrorViewProjection(secondCamera.viewProjection);
        MirrorShader::SetMirrorTexture(TextureRecord(TranslucencyTarget(renderer, 0)));
        MirrorShader::SetMirrorSecondTexture(TextureRecord(TranslucencyTarget(renderer, 1)));
        qmgl::CTexture* buffer1 = renderer->GetTranslucentBuffer(1);
        if (depthStencil != nullptr && PushTextureTargets(device, &buffer1, 1, depthStencil, true, 0)) {
            if (context != nullptr && context->BeginDraw(mainCamera, &fog, lightSet)) {
                SetAlphaTest(device, false);
                SetDepthTest(device, true);
                SetTargetBlendEnable(device, 0, false);
                DrawSceneListRange(renderer, this, context, list, SceneListRange::kFirst, 0);
                SetTargetBlendEnable(device, 0, true);
                DrawSceneListRange(renderer, this, context, list, SceneListRange::kSecond, 0);
                context->EndDraw();
            }
            device->PopRenderTargets(kResolveTarget0);
        }
        MirrorShader::SetMirrorTexture(nullptr);
        MirrorShader::SetMirrorSecondTexture(nullptr);
        MirrorShader::SetMirrorPass(0);
    }

    const std::vector<qmgl::CModelObject*>& queue = modelQueues[view == 0 ? kTransparentQueue : kTranslucencyQueue];
    if (switches[kSwitchCharacters] != 0 && !queue.empty()) {
        const qmgl::CCamera& camera = view == 0 ? mainCamera : secondCamera;
        CustomSceneCoordinator colourList(renderer, this);
        CustomSceneCoordinator depthList(renderer, this);
        SubmitModelQueue(renderer, queue, view == 0 ? mainFrustum : secondFrustum, &colourList, &depthList);
        qmgl::CTexture* colour = view == 0 ? renderer->GetTranslucentBuffer(0) : TranslucencyTarget(renderer, 0);
        qmgl::CTexture* depthColour = view == 0 ? renderer->GetTranslucentBuffer(1) : TranslucencyTarget(renderer, 1);
        qmgl::CTexture* depthTexture = view == 0 ? nullptr : MirrorDepthTexture(renderer);
        qmgl::CRenderTarget* depth = view == 0 ? depthStencil : TextureTarget(depthTexture);
        if (depth == nullptr || !PushTextureTargets(device, &colour, 1, depth, true, 0)) {
            renderer->EndMarker();
            state.Restore();
            return;
        }
        const SceneRangeFlags flags{false, false, view != 0, true};
        if (context != nullptr && context->BeginDraw(camera, &fog, lightSet)) {
            const StencilState stencil = ReadStencilState(device);
            SetStencilWrite(device, kTranslucentMarkMask, kTranslucentMark);
            SetAlphaTest(device, false);
            SetDepthWrite(device, true);
            SetDepthTest(device, true);
            SetTargetBlendEnable(device, 0, false);
            DrawSceneListRange(renderer, this, context, colourList, SceneListRange::kFirst, kTranslucentColourPass,
                               flags);
            SetTargetBlendEnable(device, 0, true);
            DrawSceneListRange(renderer, this, context, colourList, SceneListRange::kSecond, kTranslucentColourPass,
                               flags);
            if (view == 0)
                drawnModels.Note(kDrawnTranslucency, colourList, true, true);
            context->EndDraw();
            ApplyStencilState(device, stencil);
        }
        device->PopRenderTargets(0);

        // The translucent surfaces' depth, written into the second buffer.
        ShadowMapSwitches::translucencyDepth = true;
        qmgl::CShadowMapper* depthView = MakePassDepthView(renderer, this, camera, depthColour, depthTexture);
        if (depthView != nullptr && context != nullptr && context->BeginCameraDraw(depthView, nullptr, 0, 0)) {
            SetDepthWrite(device, false);
            SetDepthTest(device, true);
            SetTargetBlendEnable(device, 0, false);
            const SceneRangeFlags depthFlags{false, false, view != 0, false};
            DrawSceneListRanges(renderer, this, context, depthList, kTranslucentDepthPass, depthFlags);
            context->EndCameraDraw();
            if (qmgl::CRenderContext* rc = renderer->GetRenderContext())
                rc->SetViewProjection(camera.viewProjection);
        }
        ReleasePassDepthView(depthView);
        ShadowMapSwitches::translucencyDepth = false;
    }
    renderer->EndMarker();
    state.Restore();
}

void RenderFrame::DrawGhost(Renderer* renderer, qmgl::CModelObject* overlap, bool records, int32_t view)
{
    qmgl::CGraphicsDevice* device = LateDrawingDevice(renderer);
    if (device == nullptr)
        return;
    renderer->BeginMarker("Ghost");
    const std::vector<qmgl::CModelObject*>& queue = modelQueues[kGhostQueue];
    if (switches[kSwitchGhosts] != 0 && !queue.empty()) {
        for (DrawCallback* callback : m_drawCallbacks)
            callback->OnBeginGhost(renderer, this);
        const qmgl::CCamera& camera = view == 0 ? mainCamera : secondCamera;
        const qmgl::CCollisionFrustum& frustum = view == 0 ? mainFrustum : secondFrustum;
        qmgl::CCollisionAabb overlapBox{};
        const bool filtered = overlap != nullptr && ModelBound(overlap, &overlapBox.max, &overlapBox.min);

        RewindScratch();
        uint64_t primitives = 0;
        for (const qmgl::CModelObject* model : queue)
            primitives += CountModelPrimitives(model, 0);
        const uint32_t primitiveCount = primitives > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(primitives);
        CustomSceneCoordinator list(renderer, this);
        if (list.Begin(System::get_graphics_allocator(), kQueueDepthBuckets, primitiveCount,
                       static_cast<uint32_t>(queue.size()) + 1) != 0) {
            list.Reset(&GetAllocator());
            for (qmgl::CModelObject* model : queue) {
                qmgl::CCollisionAabb box{};
                if (!ModelBound(model, &box.max, &box.min) || !frustum.IntersectsAabb(box, false))
                    continue;
                if (filtered && !box.Overlaps(overlapBox))
                    continue;
                if (!PassesDrawTest(model, renderer, this))
                    continue;
                CoordinatorArguments arguments{};
                if (records)
                    arguments.data = MakePerItemRecord(this);
                list.AddAtDepth(model, ModelClipDepth(model, camera.viewProjection), 0, kSplitRanges, arguments);
            }
            list.Sort(nullptr, false, false);
            qmgl::CDrawContext* context = renderer->GetDrawContext(0);
            if (context != nullptr && context->BeginDraw(camera, &fog, lightSet)) {
                const SceneRangeFlags flags{false, false, view != 0, true};
                SetAlphaTest(device, false);
                SetDepthTest(device, true);
                SetTargetBlendEnable(device, 0, records);
                DrawSceneListRange(renderer, this, context, list, SceneListRange::kFirst, 0, flags);
                SetTargetBlendEnable(device, 0, true);
                DrawSceneListRange(renderer, this, context, list, SceneListRange::kSecond, 0, flags);
                drawnModels.Note(kDrawnGhosts, list, true, true);
                context->EndDraw();
            }
        }
        for (DrawCallback* callback : m_drawCallbacks)
            callback->OnEndGhost(renderer, this);
    }
    renderer->EndMarker();
}

}  // namespace Graphics
