// The mirror: the scene seen from `secondCamera` (the main camera reflected
// in the mirror model's plane) is drawn into the mirror targets, clipped at
// the plane: opaque geometry with a Z pre-pass, then the translucent
// surfaces, ghosts and effects of that view. The mirror model is then drawn
// twice, into `sceneTarget` stamping 0x20 into stencil bits 3-5 (where the
// main pass's "Forward Rendering 2" draws again) and into translucent
// buffer 0. Runs inside "Forward Rendering" after the water.
#include <cmath>

#include "graphics/frame/late_pass_support.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/frame/screen_targets.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "graphics/renderer.h"
#include "graphics/shader/classes/mirror_rain_tear_shaders.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace Graphics {

namespace {

// The joint whose matrix places the mirror plane.
constexpr int32_t kMirrorJoint = 1;
// A normal shorter than this (squared) is used as it is.
constexpr float kMirrorPlaneEpsilon = 1.1920929e-5f;
constexpr uint32_t kMirrorClipPlane0 = 2;
constexpr uint32_t kMirrorNoClip = 0;
// Stencil bits 3-5 under the mirror model.
constexpr uint32_t kMirrorStencilMask = 0x38;
constexpr uint32_t kMirrorStencilMark = 0x20;
// Pass kinds of the mirror's draws.
constexpr int32_t kMirrorDepthPass = 0;
constexpr int32_t kMirrorForwardPass = 1;
constexpr int32_t kMirrorEffectBuffer = 5;

struct MirrorPlane {
    float a, b, c, d;
};

// The plane through the joint's translation, normal to its rotated y axis.
MirrorPlane PlaneOf(const Math::Matrix44& m)
{
    Math::Vector4 n{m.r[1].x, m.r[1].y, m.r[1].z, 0.0f};
    const float length2 = n.x * n.x + n.y * n.y + n.z * n.z;
    if (!(length2 < kMirrorPlaneEpsilon)) {
        const float inverse = 1.0f / std::sqrt(length2);
        n = Math::Vector4{n.x * inverse, n.y * inverse, n.z * inverse, 0.0f};
    }
    const Math::Vector4& t = m.r[3];
    return MirrorPlane{n.x, n.y, n.z, -(n.x * t.x + n.y * t.y + n.z * t.z)};
}

void ClipAtMirror(qmgl::CGraphicsDevice* device, const MirrorPlane& p)
{
    SetClipPlaneMode(device, kMirrorClipPlane0);
    SetClipPlane(device, 0, p.a, p.b, p.c, p.d);
}

void StopMirrorClip(qmgl::CGraphicsDevice* device)
{
    SetClipPlaneMode(device, kMirrorNoClip);
    SetClipPlane(device, 0, 0.0f, 0.0f, 0.0f, 0.0f);
}


}  // namespace

void RenderFrame::DrawMirror(Renderer* renderer)
{
    qmgl::CGraphicsDevice* device = renderer != nullptr && renderer->CanDraw() ? renderer->GetDevice() : nullptr;
    if (device == nullptr || modelQueues[kMirrorQueue].empty() || switches[kSwitchMirror] == 0)
        return;
    RenderStateSnapshot state(device);
    renderer->BeginMarker("Mirror");
    qmgl::CTexture* colour = mirrorColourTarget != nullptr ? mirrorColourTarget : renderer->GetTarget(kMirrorColour);
    qmgl::CTexture* depthTexture = MirrorDepthTexture(renderer);
    qmgl::CRenderTarget* depth = TextureTarget(depthTexture);
    qmgl::CTexture* accumulation[2] = {TranslucencyTarget(renderer, 0), TranslucencyTarget(renderer, 1)};
    // The end of the update never picks a mirror without joint 1, but the
    // field is public: a model without it is drawn as no mirror at all.
    const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(mirrorModel);
    const Math::Matrix44* joint = callbacks != nullptr ? callbacks->getJointMatrix(mirrorModel, kMirrorJoint) : nullptr;
    qmgl::CDrawContext* context = renderer->GetDrawContext(0);

    if (joint != nullptr && context != nullptr) {
        renderer->BeginMarker("Reflection");
        const MirrorPlane plane = PlaneOf(*joint);
        RewindScratch();
        CustomSceneCoordinator forward(renderer, this);
        CustomSceneCoordinator forwardPrePass(renderer, this);
        CustomSceneCoordinator stage(renderer, this);
        CustomSceneCoordinator stagePrePass(renderer, this);
        SubmitModelQueue(renderer, modelQueues[kForwardQueue], secondFrustum, &forward, &forwardPrePass);
        SubmitModelQueue(renderer, modelQueues[kStageQueue], secondFrustum, &stage, &stagePrePass);
        const SceneRangeFlags mirrored{false, false, true, false};

        if (depth != nullptr &&
            PushTextureTargets(device, &colour, 1, depth, true, kClearColour0 | kClearDepth | kClearStencil, 0)) {
            if (context->BeginDraw(secondCamera, nullptr, lightSet)) {
                ClipAtMirror(device, plane);
                SetDepthTest(device, true);
                SetDepthWrite(device, true);
                SetTargetBlendEnable(device, 0, false);
                DrawSceneListRange(renderer, this, context, forward, SceneListRange::kFirst, kMirrorForwardPass,
                                   mirrored);
                DrawSceneListRange(renderer, this, context, stage, SceneListRange::kFirst, kMirrorForwardPass,
                                   mirrored);
                context->EndDraw();
            }
            qmgl::CShadowMapper* view = MakePassDepthView(renderer, this, secondCamera, nullptr, depthTexture);
            SetDepthWrite(device, true);
            if (view != nullptr && context->BeginCameraDraw(view, nullptr, 0, 0)) {
                if (switches[kSwitchStageForward] != 0 && stagePrePass.GetSecondTotal() > 0) {
                    renderer->BeginMarker("Stage Z PrePass");
                    DrawSceneListRange(renderer, this, context, stagePrePass, SceneListRange::kSecond,
                                       kMirrorDepthPass, mirrored);
                    renderer->EndMarker();
                }
                if (switches[kSwitchCharacters] != 0 && forwardPrePass.GetSecondTotal() > 0) {
                    renderer->BeginMarker("Character Z PrePass");
                    DrawSceneListRange(renderer, this, context, forwardPrePass, SceneListRange::kSecond,
                                       kMirrorDepthPass, mirrored);
                    renderer->EndMarker();
                }
                context->EndCameraDraw();
            }
            ReleasePassDepthView(view);
            if (context->BeginDraw(secondCamera, nullptr, lightSet)) {
                const uint32_t alphaFunction = device->GetAlphaFunction();
                const uint32_t alphaReference = device->GetAlphaReference();
                SetAlphaFunction(device, kCompareGreaterEqual, 0);
                SetTargetBlendEnable(device, 0, true);
                SetDepthWrite(device, false);
                DrawSceneListRange(renderer, this, context, stage, SceneListRange::kSecond, kMirrorForwardPass,
                                   mirrored);
                DrawSceneListRange(renderer, this, context, forward, SceneListRange::kSecond, kMirrorForwardPass,
                                   mirrored);
                context->EndDraw();
                StopMirrorClip(device);
                SetAlphaFunction(device, alphaFunction, alphaReference);
            }
            device->PopRenderTargets(kResolveTarget0);
        }

        // The translucent surfaces, ghosts and effects of the mirror view.
        RenderStateSnapshot viewState(device);
        bool go = PushTextureTargets(device, &accumulation[1], 1, nullptr, true, kClearColour0, 0);
        if (go) {
            device->PopRenderTargets(0);
            go = depth != nullptr && PushTextureTargets(device, accumulation, 2, depth, true, 0);
        }
        if (go) {
            renderer->CopyTextureToTarget(colour, false);
            device->PopRenderTargets(0);
            ClipAtMirror(device, plane);
            DrawTranslucency(renderer, 1);
            go = PushTextureTargets(device, accumulation, 2, depth, true, 0);
        }
        if (go) {
            SetDepthWrite(device, true);
            DrawGhost(renderer, nullptr, false, 1);
            SetDepthWrite(device, false);
            StopMirrorClip(device);
            DrawEffectGroup(kMirrorEffectBuffer, shaders[kEffectShader], secondCamera);
            device->PopRenderTargets(kResolveTargets01);
        }
        StopMirrorClip(device);
        viewState.Restore();
        renderer->EndMarker();

        // The mirror model itself, with the image of the mirror view.
        if (go) {
            CustomSceneCoordinator model(renderer, this);
            MakeOneModelList(&model, mirrorModel, renderer, this, mainCamera.viewProjection);
            qmgl::CRenderTarget* depthStencil = renderer->GetDepthStencil();
            if (depthStencil != nullptr && PushTextureTargets(device, &sceneTarget, 1, depthStencil, false, 0)) {
                const StencilState stencil = ReadStencilState(device);
                SetStencilTestEnable(device, true);
                SetStencilWriteBits(device, kMirrorStencilMask);
                SetStencilOperation(device, kStencilKeep, kStencilKeep, kStencilReplace);
                SetStencilFunction(device, kCompareAlways, kMirrorStencilMark, kMirrorStencilMask);
                MirrorShader::SetMirrorViewProjection(secondCamera.viewProjection);
                MirrorShader::SetMirrorTexture(TextureRecord(colour));
                if (context->BeginDraw(mainCamera, &fog, lightSet)) {
                    DrawSceneListRanges(renderer, this, context, model, kMirrorDepthPass);
                    context->EndDraw();
                }
                device->PopRenderTargets(kResolveTarget0);
                MirrorShader::SetMirrorTexture(nullptr);
                ApplyStencilState(device, stencil);
            }
            qmgl::CTexture* translucent0 = renderer->GetTranslucentBuffer(0);
            if (depthStencil != nullptr && PushTextureTargets(device, &translucent0, 1, depthStencil, false, 0)) {
                MirrorShader::SetMirrorViewProjection(secondCamera.viewProjection);
                MirrorShader::SetMirrorTexture(TextureRecord(accumulation[0]));
                if (context->BeginDraw(mainCamera, &fog, lightSet)) {
                    DrawSceneListRanges(renderer, this, context, model, kMirrorForwardPass);
                    context->EndDraw();
                }
                device->PopRenderTargets(kResolveTarget0);
                MirrorShader::SetMirrorTexture(nullptr);
            }
        }
    }
    renderer->EndMarker();
    state.Restore();
}

}  // namespace Graphics
